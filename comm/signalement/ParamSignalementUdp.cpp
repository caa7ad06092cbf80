/*
 * Holds the settings of UDP signalling, with their standard values, a consistency check and their
 * passage to and from XML. Writing and reading share the element names below. Reading replaces a
 * switch or group address only when its element has text, so an object made by CreateStd keeps its
 * defaults for the rest. The consistency check is not part of reading; the caller asks for it.
 */
#include "comm/signalement/ParamSignalementUdp.h"

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/LecturePortParametre.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

// These names are the stored format: renaming one makes settings already written under the old
// name read as absent.
constexpr char16_t kElementEcouterIpV4[] = u"EcouterIpV4";
constexpr char16_t kElementJoindreGroupeMulticastV4[] = u"JoindreGroupeMulticastV4";
constexpr char16_t kElementEcouterIpV6[] = u"EcouterIpV6";
constexpr char16_t kElementAdresseGroupeMulticastV4[] = u"AdresseGroupeMulticastV4";
constexpr char16_t kElementAdresseGroupeMulticastV6[] = u"AdresseGroupeMulticastV6";
constexpr char16_t kElementPortUdp[] = u"PortUdp";

void AjouterElementSignalementUdp(const TNoeudDOM& ANoeud, StringView ANom, StringView ATexte) {
  TNoeudDOM element = TXMLUtils::AjouterNoeudFils(ANoeud, ANom);
  element.SetTexte(StringVersUtf8(ATexte));
}

// The text of the element ANom under ANoeud; false when it has none.
bool LireElementSignalementUdp(const TNoeudDOM& ANoeud, StringView ANom, String& ATexte) {
  // Selects the text inside the element, not the element, so an empty element counts as absent
  // like a missing one, and ATexte is left as it was.
  const TNoeudDOM texte = TXMLUtils::SelectionnerNoeud(ANoeud, String(ANom) + u"/text ()");
  if (texte.EstNul()) return false;
  ATexte = Utf8VersString(texte.Valeur());
  return true;
}

const char16_t* TexteBooleenXsd(bool AValeur) { return AValeur ? u"true" : u"false"; }

}  // namespace

// Port 0 turns listening off for both families; the multicast groups are filled in all the same.
TParamSignalementUdp TParamSignalementUdp::CreateStd(uint16_t APortUdp) {
  TParamSignalementUdp param;
  param.FEcouterIpV4 = APortUdp != 0;
  param.FJoindreGroupeMulticastV4 = true;
  param.FEcouterIpV6 = APortUdp != 0;
  param.FAdresseGroupeMulticastV4 = ChaineEnSockAddr(platform::kFamilleIPv4, u"239.192.000.048");
  param.FAdresseGroupeMulticastV6 = ChaineEnSockAddr(platform::kFamilleIPv6, u"ff88::30");
  param.FPortUdp = APortUdp;
  return param;
}

bool TParamSignalementUdp::ParamCoherents() const {
  // The IPv4 group address matters only when listening and joining are both on; with either off,
  // an address of another family is accepted.
  if (FEcouterIpV4 && FJoindreGroupeMulticastV4 &&
      platform::FamilleAdresse(FAdresseGroupeMulticastV4) != platform::kFamilleIPv4)
    return false;
  // IPv6 has no separate switch for joining, so listening alone requires an IPv6 group address.
  if (FEcouterIpV6 && platform::FamilleAdresse(FAdresseGroupeMulticastV6) != platform::kFamilleIPv6) return false;
  return true;
}

// Writes the settings whatever their values, so the group addresses are kept even while listening
// is off.
void TParamSignalementUdp::SerialiserDansXml(const TNoeudDOM& ANoeud) const {
  AjouterElementSignalementUdp(ANoeud, kElementEcouterIpV4, TexteBooleenXsd(FEcouterIpV4));
  AjouterElementSignalementUdp(ANoeud, kElementJoindreGroupeMulticastV4, TexteBooleenXsd(FJoindreGroupeMulticastV4));
  AjouterElementSignalementUdp(ANoeud, kElementEcouterIpV6, TexteBooleenXsd(FEcouterIpV6));
  AjouterElementSignalementUdp(ANoeud, kElementAdresseGroupeMulticastV4, SockAddrEnChaine(FAdresseGroupeMulticastV4));
  AjouterElementSignalementUdp(ANoeud, kElementAdresseGroupeMulticastV6, SockAddrEnChaine(FAdresseGroupeMulticastV6));
  AjouterElementSignalementUdp(ANoeud, kElementPortUdp, Format(u"%d", FPortUdp));
}

// The text variable is shared by the reads below; each one uses it only after a successful read,
// so a value never passes from one element to the next.
void TParamSignalementUdp::DeserialiserDepuisXml(const TNoeudDOM& ANoeud) {
  String texte;
  if (LireElementSignalementUdp(ANoeud, kElementEcouterIpV4, texte)) FEcouterIpV4 = ValeurXsdBoolean(texte);
  if (LireElementSignalementUdp(ANoeud, kElementJoindreGroupeMulticastV4, texte))
    FJoindreGroupeMulticastV4 = ValeurXsdBoolean(texte);
  if (LireElementSignalementUdp(ANoeud, kElementEcouterIpV6, texte)) FEcouterIpV6 = ValeurXsdBoolean(texte);
  // The element decides which address family is asked for, not the text; ParamCoherents checks the
  // family of the result.
  if (LireElementSignalementUdp(ANoeud, kElementAdresseGroupeMulticastV4, texte))
    FAdresseGroupeMulticastV4 = ChaineEnSockAddr(platform::kFamilleIPv4, texte);
  if (LireElementSignalementUdp(ANoeud, kElementAdresseGroupeMulticastV6, texte))
    FAdresseGroupeMulticastV6 = ChaineEnSockAddr(platform::kFamilleIPv6, texte);
  // The port is 16 bits: a larger number is refused rather than cut.
  FPortUdp = LirePortParametre(ANoeud, kElementPortUdp, FPortUdp);
}

}  // namespace ql
