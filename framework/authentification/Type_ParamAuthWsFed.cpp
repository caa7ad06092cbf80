/*
 * Converts the settings of one WS-Federation delegation to and from child nodes of an XML element,
 * and forms the controller addresses that go with them. Writing and reading share the element
 * names and the numbering of attributes and profiles, so both must change together. Reading fills
 * a copy that replaces the record only at the end, so an exception on the way leaves the record as
 * it was.
 */
#include "framework/authentification/Type_ParamAuthWsFed.h"

#include <array>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/internet/CodageUrl.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"

namespace ql {

namespace {

// The profiles' filter elements (the stored names, spelling included).
constexpr std::array<const char16_t*, 8> kNoeudsFiltresWsFed = {
    u"FiltresInconnu",     u"FiltresProfesseurs", u"FiltresEleves",
    u"FiltresParents",     u"FiltresMaitresDeStage", u"FiltresInspecteurs",
    u"FiltresPersonnelsAdministratifs", u"FiltresPersonnelsTechinques"};
constexpr char16_t kNoeudCorrespondancesWsFed[] = u"Correspondances";
constexpr char16_t kNoeudAttributWsFed[] = u"Attribut";
// Holds the attribute's position in TypeAttributUtilisateurWsFed: auwfPrenom is stored as "2", so
// reordering that enumeration would change the meaning of settings already stored.
constexpr char16_t kAttributTypeWsFed[] = u"Type";
constexpr char16_t kNoeudClaimWsFed[] = u"Claim";

}  // namespace

// A separator goes before each value but the first: "b" then "a" give "b;a", and an empty list
// gives an empty text. DecouperValeursFiltre sorts and drops duplicates, so splitting the result
// may give another order.
String JoindreValeursFiltre(const std::vector<String>& AValeurs) {
  String texte;
  for (size_t i = 0; i < AValeurs.size(); ++i) {
    if (i > 0) texte += u';';
    texte += AValeurs[i];
  }
  return texte;
}

void TypeParamAuthWsFed::SerialiserDansXml(const platform::TNoeudXml& ANoeud, bool AAvecDonneesMetaDataServeur) const {
  // A fixed number, which DeserialiserDepuisXml does not read.
  static_cast<void>(TXMLUtils::AjouterNoeudInt(ANoeud, u"Version", 1));
  static_cast<void>(TXMLUtils::AjouterNoeudTexte(ANoeud, u"URLMetadataServeur", URLMetadataServeur));
  static_cast<void>(TXMLUtils::AjouterNoeudBool(ANoeud, u"RechercheParIdentite", RechercheParIdentite));
  static_cast<void>(TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirect", LoginDirect));
  static_cast<void>(TXMLUtils::AjouterNoeudBool(ANoeud, u"AccesInvite", AccesInviteSansWsFed));
  static_cast<void>(TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirectToutLeTemps", DirectToutLeTemps));
  static_cast<void>(TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirectPasDeReponse", DirectPasDeReponse));
  const platform::TNoeudXml correspondances = TXMLUtils::AjouterNoeudFils(ANoeud, kNoeudCorrespondancesWsFed);
  for (size_t i = 0; i < NamespacesAttributs.size(); ++i) {
    // Unset attributes take no node, so a node's rank does not tell its attribute; the Type
    // written below does.
    if (NamespacesAttributs[i].empty()) continue;
    const platform::TNoeudXml attribut =
        TXMLUtils::AjouterNoeudTexte(correspondances, kNoeudAttributWsFed, NamespacesAttributs[i]);
    TXMLUtils::AffecterAttribut(attribut, kAttributTypeWsFed, Format(u"%d", static_cast<int32_t>(i)));
  }
  for (size_t i = 0; i < kNoeudsFiltresWsFed.size(); ++i) {
    // An empty filter needs no element, since the reader turns an absent one into an empty list.
    if (FiltresGroupes[i].Valeurs.empty()) continue;
    const platform::TNoeudXml filtre = TXMLUtils::AjouterNoeudFils(ANoeud, kNoeudsFiltresWsFed[i]);
    for (const String& valeur : FiltresGroupes[i].Valeurs)
      static_cast<void>(TXMLUtils::AjouterNoeudTexte(filtre, u"Valeur", valeur));
  }
  // Without this last part, a record that reads the result keeps its own UrlLogin and Claims.
  if (!AAvecDonneesMetaDataServeur) return;
  static_cast<void>(TXMLUtils::AjouterNoeudTexte(ANoeud, u"UrlLogin", UrlLogin));
  for (const TypeClaim& claim : Claims) {
    const platform::TNoeudXml noeud = TXMLUtils::AjouterNoeudFils(ANoeud, kNoeudClaimWsFed);
    static_cast<void>(TXMLUtils::AjouterNoeudTexte(noeud, u"Uri", claim.Uri));
    static_cast<void>(TXMLUtils::AjouterNoeudTexte(noeud, u"Description", claim.Description));
  }
}

void TypeParamAuthWsFed::DeserialiserDepuisXml(const platform::TNoeudXml& ANoeud, const IPtr<ICustomJournal>&) {
  // Starting from the current values, not from a blank record, is what lets UrlLogin and Claims
  // survive when their elements are absent.
  TypeParamAuthWsFed lu = *this;
  lu.URLMetadataServeur = TXMLUtils::ValeurTexte(ANoeud, u"URLMetadataServeur", u"");
  // SerialiserDansXml writes neither this element nor EntityId, so reading back its output empties
  // both fields.
  lu.FEmpreinteSHA1Chiffrement = TXMLUtils::ValeurTexte(ANoeud, u"EmpreinteSHA1", u"");
  lu.RechercheParIdentite = TXMLUtils::ValeurBool(ANoeud, u"RechercheParIdentite", false);
  lu.LoginDirect = TXMLUtils::ValeurBool(ANoeud, u"LoginDirect", false);
  lu.AccesInviteSansWsFed = TXMLUtils::ValeurBool(ANoeud, u"AccesInvite", false);
  lu.DirectToutLeTemps = TXMLUtils::ValeurBool(ANoeud, u"LoginDirectToutLeTemps", false);
  lu.DirectPasDeReponse = TXMLUtils::ValeurBool(ANoeud, u"LoginDirectPasDeReponse", false);
  lu.FEntityId = TXMLUtils::ValeurTexte(ANoeud, u"EntityId", u"");
  const platform::TNoeudXml correspondances = ANoeud.PremierElement(StringVersUtf8(kNoeudCorrespondancesWsFed));
  if (!correspondances.EstNul())
    for (const platform::TNoeudXml& attribut :
         TXMLUtils::SelectionnerNoeuds(correspondances, kNoeudAttributWsFed)) {
      // Kept signed so that the range test below can reject -1 before the cast to size_t.
      const int32_t type = ChaineEnEntier(TXMLUtils::ValeurAttribut(attribut, kAttributTypeWsFed));
      // Six entries only: another kind is ignored (no valid file holds one).
      if (type < 0 || static_cast<size_t>(type) >= lu.NamespacesAttributs.size()) continue;
      lu.NamespacesAttributs[static_cast<size_t>(type)] = TXMLUtils::ValeurTexte(attribut, u"", u"");
    }
  // The index ties each element name to the profile of the same rank in TypeProfilUtilisateurCas:
  // 1 is FiltresProfesseurs and pucProfesseurs.
  for (size_t i = 0; i < kNoeudsFiltresWsFed.size(); ++i)
    lu.FiltresGroupes[i].Valeurs = LireValeursFiltre(ANoeud, kNoeudsFiltresWsFed[i]);
  // Presence is tested apart from the text: an element present but empty clears the address, an
  // absent one keeps it.
  if (!ANoeud.PremierElement("UrlLogin").EstNul()) lu.UrlLogin = TXMLUtils::ValeurTexte(ANoeud, u"UrlLogin", u"");
  const std::vector<platform::TNoeudXml> claims = TXMLUtils::SelectionnerNoeuds(ANoeud, kNoeudClaimWsFed);
  // Checked before anything is reserved or copied: 1024 claims pass, 1025 are refused.
  if (claims.size() > kNombreMaxClaimsWsFed)
    throw EConvertError(Format(Type_ParamAuthWsFed_RS_TropDeClaims_D, static_cast<int32_t>(kNombreMaxClaimsWsFed)));
  if (!claims.empty()) {
    lu.Claims.clear();
    lu.Claims.reserve(claims.size());
    for (const platform::TNoeudXml& claim : claims)
      lu.Claims.push_back(
          {TXMLUtils::ValeurTexte(claim, u"Uri", u""), TXMLUtils::ValeurTexte(claim, u"Description", u"")});
  }
  *this = std::move(lu);
}

String TypeParamAuthWsFed::GetUrlFederationMetadata(StringView AUrlPublique) {
  return CombinerUrl(AUrlPublique, kCheminFederationMetadataWsFed, false);
}

String TypeParamAuthWsFed::GetUrlReply(StringView AUrlPublique, StringView AParamUrl) {
  String chemin = kCheminReplyWsFed;
  // Encoding keeps an "&" in the address inside the one param value; an empty address leaves the
  // path without a query.
  if (!AParamUrl.empty()) chemin += Format(u"?param=%0:s", EncoderParametreUrl(AParamUrl));
  return CombinerUrl(AUrlPublique, chemin, false);
}

String TypeParamAuthWsFed::GetUrlLoginDirect(StringView AUrlPublique) {
  return TypeParamAuthCas::GetUrlLoginDirect(AUrlPublique);
}

}  // namespace ql
