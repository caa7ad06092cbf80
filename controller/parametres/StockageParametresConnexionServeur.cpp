/*
 * Carries connection settings between a live server object and the settings file, and keeps the
 * public address in memory beside its own node. Reading pushes the stored values into the server
 * through its setters; when no usable node exists the direction turns round and the server's
 * current values are written instead. The public address is loaded by the constructor, after which
 * the getter answers from the fields and the setter updates both fields and file.
 */
#include "controller/parametres/StockageParametresConnexionServeur.h"

#include "controller/parametres/NoeudsParametres.h"
#include "framework/configuration/LecturePortParametre.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

// Reading and writing share these names: changing one would leave the values already saved under
// the old name unread.
constexpr char16_t kElementDeconnexionClientsTcpMuets[] = u"DeconnexionClientsTcpMuets";
constexpr char16_t kElementPortTcpConnexion[] = u"PortTCP";
constexpr char16_t kElementAdresseEcouteConnexion[] = u"AdresseEcoute";
constexpr char16_t kElementServeurSignalementUdp[] = u"ServeurSignalementUdp";
constexpr char16_t kElementAdressePublique[] = u"Adresse";
constexpr char16_t kElementPortPublic[] = u"Port";

// The text child of the element ANom under ANoeud; false when it has none
// (an empty element has none).
bool LireTexteElement(const TNoeudDOM& ANoeud, StringView ANom, String& ATexte) {
  // On false ATexte keeps its former content, so a caller that reuses one string must use it only
  // after true.
  const TNoeudDOM texte = TXMLUtils::SelectionnerNoeud(ANoeud, String(ANom) + u"/text ()");
  if (texte.EstNul()) return false;
  ATexte = Utf8VersString(texte.Valeur());
  return true;
}

}  // namespace

TStockageParametresConnexionServeur::TStockageParametresConnexionServeur(
    IPtr<IPersistanceParametresApplicatif> APersistance)
    : TImplemente(true), FPersistance(std::move(APersistance)) {
  // Without the node the fields keep their defaults, an empty address and port 0.
  const TNoeudDOM noeud = TrouverNoeudFichier(*FPersistance, kNoeudAdressePublique);
  if (noeud.EstNul()) return;
  FAdressePublique = TXMLUtils::ValeurTexte(noeud, kElementAdressePublique, u"");
  // A damaged port reads as none: the address is only shown again.
  const uint32_t port = TXMLUtils::ValeurCardinal(noeud, kElementPortPublic, 0);
  // 70000 gives 0 here, where a plain cast would give 4464, a port nobody stored.
  FPortPublic = port <= 0xFFFF ? static_cast<uint16_t>(port) : 0;
}

void TStockageParametresConnexionServeur::LireParametresConnexion(IServeur& AServeur,
                                                                  TParamSignalementUdp* ASignalement) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TNoeudDOM noeud;
  bool duModele = false;
  int32_t version = 0;
  // A node of another version is not converted: none of its values reach the server, and the write
  // replaces it.
  if (!FPersistance->AtteindreNoeud(kNoeud, noeud, duModele, version) || version != kVersionNoeud) {
    EcrireParametresConnexion(AServeur, ASignalement);
    return;
  }
  String texte;
  // Each element is optional: one that is missing leaves the server's present value as it is.
  if (LireTexteElement(noeud, kElementDeconnexionClientsTcpMuets, texte))
    AServeur.SetDeconnecterClientsMorts(ValeurXsdBoolean(texte));
  // A port is 16 bits: a larger number is refused rather than cut.
  if (LireTexteElement(noeud, kElementPortTcpConnexion, texte) && !texte.empty())
    AServeur.SetPortLocal(LirePortParametre(noeud, kElementPortTcpConnexion, 0));
  if (LireTexteElement(noeud, kElementAdresseEcouteConnexion, texte) && !texte.empty())
    AServeur.SetAdresseLocale(texte);
  if (ASignalement != nullptr) {
    // Without this element ASignalement keeps the values the caller gave it.
    const TNoeudDOM signalement = TXMLUtils::SelectionnerNoeud(noeud, kElementServeurSignalementUdp);
    if (!signalement.EstNul()) ASignalement->DeserialiserDepuisXml(signalement);
  }
  // The model's node becomes the file's own.
  if (duModele) EcrireParametresConnexion(AServeur, ASignalement);
}

void TStockageParametresConnexionServeur::EcrireParametresConnexion(IServeur& AServeur,
                                                                    const TParamSignalementUdp* ASignalement) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The values come from the server as it is now, so after a model has been read the file receives
  // them as the setters left them.
  const TNoeudDOM noeud = FPersistance->AjouterNoeud(kNoeud, kVersionNoeud, true);
  TXMLUtils::AjouterNoeudBool(noeud, kElementDeconnexionClientsTcpMuets, AServeur.GetDeconnecterClientsMorts());
  // The configured port, not the one the system gave to a port 0 while
  // active: the stored value is what the next start listens on.
  TXMLUtils::AjouterNoeudCard(noeud, kElementPortTcpConnexion, AServeur.GetPortLocal());
  TXMLUtils::AjouterNoeudTexte(noeud, kElementAdresseEcouteConnexion, AServeur.GetAdresseLocale());
  // Since the node is rebuilt whole, a write without ASignalement leaves no announcement element
  // in it, even if there was one before.
  if (ASignalement != nullptr)
    ASignalement->SerialiserDansXml(TXMLUtils::AjouterNoeudFils(noeud, kElementServeurSignalementUdp));
  EnregistrerParametres(*FPersistance);
}

void TStockageParametresConnexionServeur::SetAdressePubliqueTcp(const String& AAdresse, uint16_t APort) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // An unchanged pair costs no save. The first call with an empty address and port 0 also ends
  // here when nothing was stored, and creates no node.
  if (AAdresse == FAdressePublique && APort == FPortPublic) return;
  FAdressePublique = AAdresse;
  FPortPublic = APort;
  const TNoeudDOM noeud = RecreerNoeudParametres(*FPersistance, kNoeudAdressePublique);
  TXMLUtils::AjouterNoeudTexte(noeud, kElementAdressePublique, FAdressePublique);
  TXMLUtils::AjouterNoeudCard(noeud, kElementPortPublic, FPortPublic);
  EnregistrerParametres(*FPersistance);
}

uint16_t TStockageParametresConnexionServeur::GetAdressePubliqueTcp(String& AAdresse, uint16_t& APort) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The port is given twice, in APort and as the result, so that a caller can test the result
  // directly; 0 is also what a missing or damaged port reads as.
  AAdresse = FAdressePublique;
  APort = FPortPublic;
  return FPortPublic;
}

}  // namespace ql
