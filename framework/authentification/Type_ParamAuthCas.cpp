/*
 * Builds the URLs of a CAS login and keeps the CAS settings in XML. With ConfigStandard, the URL
 * methods add their paths to UrlServeurCas; otherwise they start from UrlLoginCas and
 * UrlValidationCas, and the method at the end of the latter selects the validation query. Login
 * and validation URLs both carry the service address made by UrlServiceCas. Writing and reading
 * the XML share the tables of names below, whose positions are ordinals or array indexes, so
 * reordering a table changes what stored settings mean.
 */
#include "framework/authentification/Type_ParamAuthCas.h"

#include <algorithm>
#include <array>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/internet/CodageUrl.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

// A name's position is its ordinal in TypeModePremiereConnexionCas. The first entry is also the
// fallback for an unknown ordinal or name.
constexpr std::array<const char16_t*, 4> kNomsModePremiereConnexion = {u"ChercherParIdentite", u"ChercherParIdProduit",
                                                                       u"DoubleAuth", u"RefuserAcces"};
constexpr std::array<const char16_t*, 2> kNomsIdentifiantIntegrateur = {u"Aucun", u"Kosmos"};
// Parallel to NomsAttributsParDefaut and to the NomsAttributs field: one index walks all three, so
// an attribute must hold the same place in each.
constexpr std::array<const char16_t*, 7> kNoeudsNomsAttributs = {
    u"NomAttributLogin",         u"NomAttributCategories", u"NomAttributNom",     u"NomAttributPrenom",
    u"NomAttributDateNaissance", u"NomAttributCodePostal", u"NomAttributIdProduit"};
// Indexed like FiltresCategories, by user category.
constexpr std::array<const char16_t*, 8> kNoeudsFiltres = {
    u"FiltresInconnu",     u"FiltresProfesseurs", u"FiltresEleves",
    u"FiltresParents",     u"FiltresMaitresDeStage", u"FiltresInspecteurs",
    u"FiltresPersonnelsAdministratifs",
    // (the stored name, spelling included)
    u"FiltresPersonnelsTechinques"};
// The earlier name of the administrative staff's filter.
constexpr char16_t kNoeudFiltresPersonnelsAncien[] = u"FiltresPersonnels";
constexpr char16_t kNoeudErreursAEnvoyer[] = u"ErreursAEnvoyer";
constexpr char16_t kNoeudTypeErreurCAS[] = u"TypeErreurCAS";

// Built on the first call. It holds the resources and not their texts, which callers load when
// they need them.
const std::array<TResourceString, 7>& NomsAttributsParDefaut() {
  static const std::array<TResourceString, 7> noms = {
      Type_ParamAuthCas_RS_NomAttributLogin,         Type_ParamAuthCas_RS_NomAttributCategories,
      Type_ParamAuthCas_RS_NomAttributNom,           Type_ParamAuthCas_RS_NomAttributPrenom,
      Type_ParamAuthCas_RS_NomAttributDateNaissance, Type_ParamAuthCas_RS_NomAttributCodePostal,
      Type_ParamAuthCas_RS_NomAttributIdProduit};
  return noms;
}

bool FinitParSansCasse(StringView ATexte, StringView ASuffixe) {
  // The length test must come first: the sizes are unsigned, so with a text shorter than the
  // suffix the subtraction would wrap to a huge position.
  return ATexte.size() >= ASuffixe.size() &&
         EnMinuscules(ATexte.substr(ATexte.size() - ASuffixe.size())) == EnMinuscules(ASuffixe);
}

String NomSelon(const auto& ANoms, size_t AOrdinal) {
  return AOrdinal < ANoms.size() ? String(ANoms[AOrdinal]) : String(ANoms[0]);
}

// The comparison is exact, case included: "DoubleAuth" gives ordinal 2, while "doubleauth", an
// empty text or an unknown name gives 0.
template <class E>
E ValeurSelonNom(const auto& ANoms, StringView ANom) {
  for (size_t i = 0; i < ANoms.size(); ++i)
    if (ANom == ANoms[i]) return static_cast<E>(i);
  return static_cast<E>(0);
}

String AvecTicket(String AUrl, StringView ATicketCas) {
  // Joined with "&" because the URL passed in already has its query, ending with the service
  // value. An empty ticket leaves the URL as it is.
  if (!ATicketCas.empty()) AUrl += u"&ticket=" + EncoderParametreUrl(ATicketCas);
  return AUrl;
}

void LireErreursAEnvoyer(const platform::TNoeudXml& ANoeud, TypeListeErreursCAS& AErreurs,
                         const IPtr<ICustomJournal>& AJournal) {
  const platform::TNoeudXml erreurs = ANoeud.PremierElement(StringVersUtf8(kNoeudErreursAEnvoyer));
  // No element at all means settings stored without this list, and gives the default kinds.
  if (erreurs.EstNul()) {
    AErreurs = ErreursAEnvoyerParDefaut();
    return;
  }
  const std::vector<platform::TNoeudXml> noms =
      erreurs.SelectionnerNoeuds(StringVersUtf8(kNoeudTypeErreurCAS) + "/text()");
  // An element without names leaves AErreurs as the caller passed it.
  if (noms.empty()) return;
  // The stored names replace the list and are not added to it. One that is unknown is journaled,
  // if there is a journal, and skipped; the others are still read.
  AErreurs = {};
  for (const platform::TNoeudXml& noeud : noms) {
    const String nom = Utf8VersString(noeud.Valeur());
    int64_t ordinal = 0;
    if (TypeInfo<TypeErreurCAS>()->OrdinalDeNom(nom, ordinal))
      AErreurs.Inclure(static_cast<TypeErreurCAS>(ordinal));
    else if (AJournal)
      AJournal->Ecrire(Format(Type_ParamAuthCas_RS_ErreurDeserialisationErreurCas_S, nom));
  }
}

}  // namespace

// Relies on the declaration order of TypeErreurCAS: the first range covers the 7 "none found"
// kinds, the second the 6 "several found" kinds, 13 in all. A kind inserted inside either range
// becomes a default too.
TypeListeErreursCAS ErreursAEnvoyerParDefaut() {
  TypeListeErreursCAS erreurs;
  for (int kind = eCAS_AucunTrouve_IdCAS_sansSAML; kind <= eCAS_AucunTrouve_AccesRefuse; ++kind)
    erreurs.Inclure(static_cast<TypeErreurCAS>(kind));
  for (int kind = eCAS_Plusieurs_IdCAS; kind <= eCAS_Plusieurs_IdScrivane; ++kind)
    erreurs.Inclure(static_cast<TypeErreurCAS>(kind));
  return erreurs;
}

String UrlServiceCas(StringView AUrlPubliqueNET, StringView AParamUrl) {
  // The whole address is encoded because it becomes the value of one query parameter; a bare "&"
  // in it would end that value early. CAS expects the same service at login and at validation,
  // which is why both URLs get it from here.
  return EncoderParametreUrl(CombinerUrl(AUrlPubliqueNET, AParamUrl, false));
}

// Gives a sorted list without blanks or repeats: "National_5;National_4;;National_5" becomes
// National_4, National_5.
std::vector<String> DecouperValeursFiltre(StringView ATexte) {
  std::vector<String> valeurs;
  for (const String& partie : DecouperChaine(ATexte, u";")) {
    const StringView valeur = Rogner(partie);
    if (!valeur.empty()) valeurs.emplace_back(valeur);
  }
  // The sort is needed for correctness and not just for display: unique removes only neighbouring
  // duplicates.
  std::sort(valeurs.begin(), valeurs.end());
  valeurs.erase(std::unique(valeurs.begin(), valeurs.end()), valeurs.end());
  return valeurs;
}

// For lists without repeats, such as those DecouperValeursFiltre returns, equal sizes plus every
// value found mean the same set, whatever the order.
bool MemesValeursFiltre(const std::vector<String>& AUne, const std::vector<String>& AAutre) {
  if (AUne.size() != AAutre.size()) return false;
  for (const String& valeur : AUne)
    if (std::find(AAutre.begin(), AAutre.end(), valeur) == AAutre.end()) return false;
  return true;
}

std::vector<String> LireValeursFiltre(const platform::TNoeudXml& ANoeud, StringView AFils) {
  const std::vector<platform::TNoeudXml> noeuds = ANoeud.SelectionnerNoeuds(StringVersUtf8(AFils) + "/Valeur/text()");
  // The limit is tested before any value is converted or stored. Exactly
  // kNombreMaxValeursFiltreCas values are still accepted; one more raises.
  if (noeuds.size() > kNombreMaxValeursFiltreCas)
    throw EConvertError(Format(Type_ParamAuthCas_RS_FiltreTropLong_SD, AFils,
                               static_cast<int32_t>(kNombreMaxValeursFiltreCas)));
  std::vector<String> valeurs;
  valeurs.reserve(noeuds.size());
  for (const platform::TNoeudXml& noeud : noeuds) valeurs.push_back(Utf8VersString(noeud.Valeur()));
  return valeurs;
}

// Starts again from a default record, so nothing of the former settings survives, then adds the
// texts and filters that come from resources or from code. Categories not named below keep the
// default record's filter.
void TypeParamAuthCas::Initialiser() {
  *this = TypeParamAuthCas{};
  for (size_t i = 0; i < NomsAttributs.size(); ++i)
    NomsAttributs[i] = ChargerChaineRessource(NomsAttributsParDefaut()[i]);
  FiltresCategories[pucProfesseurs].Valeurs = DecouperValeursFiltre(u"National_3");
  FiltresCategories[pucEleves].Valeurs = DecouperValeursFiltre(u"National_1");
  FiltresCategories[pucParents].Valeurs = DecouperValeursFiltre(u"National_2");
  FiltresCategories[pucInspecteurs].Valeurs = DecouperValeursFiltre(u"National_7");
  FiltresCategories[pucPersonnelsAdministratifs].Valeurs = DecouperValeursFiltre(u"National_4;National_5;National_6");
  ErreursAEnvoyer = ErreursAEnvoyerParDefaut();
}

bool TypeParamAuthCas::UrlCasEstRenseignee() const {
  if (ConfigStandard) return !UrlServeurCas.empty();
  // In the custom form both URLs are needed, and one holding nothing but its "/login" or
  // "/samlValidate" path counts as not filled in.
  return !UrlLoginCas.empty() && UrlLoginCas != u"/login" && !UrlValidationCas.empty() &&
         UrlValidationCas != u"/samlValidate";
}

// Returns an empty string when the form in use has no server URL. In the custom form "?service="
// is appended as is, so UrlLoginCas must come without a query of its own.
String TypeParamAuthCas::GetUrlAuthServeurCas(StringView AUrlPubliqueNET, StringView AParamUrl) const {
  if (ConfigStandard) {
    if (UrlServeurCas.empty()) return {};
    return UrlServeurCas + u"/login?service=" + UrlServiceCas(AUrlPubliqueNET, AParamUrl);
  }
  if (UrlLoginCas.empty()) return {};
  return UrlLoginCas + u"?service=" + UrlServiceCas(AUrlPubliqueNET, AParamUrl);
}

// Splits UrlValidationCas in two: with S standing for the server part, "S/serviceValidate" returns
// "S" and sets AReqValidation to kRequeteServiceValidateCas. With no known method at the end, the
// URL comes back whole and AReqValidation empty, which tells the caller to supply the query.
String TypeParamAuthCas::GetUrlValidationCasSansMethode(String& AReqValidation) const {
  static constexpr std::array<std::pair<const char16_t*, const char16_t*>, 3> kMethodes = {{
      {u"/samlValidate", kRequeteSamlValidateCas},
      {u"/serviceValidate", kRequeteServiceValidateCas},
      {u"/proxyValidate", kRequeteProxyValidateCas},
  }};
  // Each suffix starts with its slash and none ends another, so at most one can match and the
  // table's order does not matter.
  for (const auto& [suffixe, requete] : kMethodes) {
    const StringView fin(suffixe);
    if (FinitParSansCasse(UrlValidationCas, fin)) {
      AReqValidation = requete;
      return UrlValidationCas.substr(0, UrlValidationCas.size() - fin.size());
    }
  }
  AReqValidation.clear();
  return UrlValidationCas;
}

// AReqValidation decides in the standard form, but in the custom form only when UrlValidationCas
// names no method itself. The service value is appended directly after the query, so the query
// must already end where that value begins.
String TypeParamAuthCas::GetUrlValidServeurCas(StringView AUrlPubliqueNET, StringView AParamUrl,
                                               StringView AReqValidation, StringView ATicketCas) const {
  if (ConfigStandard) {
    if (UrlServeurCas.empty()) return {};
    return AvecTicket(UrlServeurCas + String(AReqValidation) + UrlServiceCas(AUrlPubliqueNET, AParamUrl), ATicketCas);
  }
  if (UrlValidationCas.empty()) return {};
  String requete;
  String url = GetUrlValidationCasSansMethode(requete);
  url += requete.empty() ? String(AReqValidation) : requete;
  return AvecTicket(url + UrlServiceCas(AUrlPubliqueNET, AParamUrl), ATicketCas);
}

String TypeParamAuthCas::GetConfigServeurCas(StringView AAdressePublic) {
  String adresse = UrlSansParametres(AAdressePublic);
  adresse += (!adresse.empty() && adresse.back() == u'/') ? u"**" : u"/**";
  return adresse;
}

String TypeParamAuthCas::GetUrlLoginDirect(StringView AAdressePublic) {
  String adresse(AAdressePublic);
  // The slash is added only if missing, so "S/app" and "S/app/" both give "S/app/?login=true".
  if (adresse.empty() || adresse.back() != u'/') adresse += u'/';
  return adresse + u"?" + u"login" + u"=true";
}

// The node names are the stored format and must match those in DeserialiserDepuisXml; some differ
// from their field, as LoginDirectToutLeTemps does for DirectToutLeTemps. Enumerations are stored
// by name and not by ordinal.
void TypeParamAuthCas::SerialiserDansXml(const platform::TNoeudXml& ANoeud) const {
  static_cast<void>(TXMLUtils::AjouterNoeudInt(ANoeud, u"Version", 1));
  static_cast<void>(TXMLUtils::AjouterNoeudCard(ANoeud, u"IDModeleConfig", IDModeleConfig));
  static_cast<void>(TXMLUtils::AjouterNoeudBool(ANoeud, u"ModelePersonnalisee", ModelePersonnalisee));
  static_cast<void>(TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirect", LoginDirect));
  static_cast<void>(TXMLUtils::AjouterNoeudBool(ANoeud, u"AccesInviteSansCAS", AccesInviteSansCAS));
  static_cast<void>(TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirectToutLeTemps", DirectToutLeTemps));
  static_cast<void>(TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirectPasDeReponse", DirectPasDeReponse));
  static_cast<void>(TXMLUtils::AjouterNoeudBool(ANoeud, u"ConfigStandard", ConfigStandard));
  static_cast<void>(TXMLUtils::AjouterNoeudTexte(ANoeud, u"UrlServeurCas", UrlServeurCas));
  static_cast<void>(TXMLUtils::AjouterNoeudTexte(ANoeud, u"UrlLoginCas", UrlLoginCas));
  static_cast<void>(TXMLUtils::AjouterNoeudTexte(ANoeud, u"UrlValidationCas", UrlValidationCas));
  static_cast<void>(TXMLUtils::AjouterNoeudTexte(ANoeud, u"ModePremiereConnexion",
                                                 NomSelon(kNomsModePremiereConnexion, ModePremiereConnexion)));
  static_cast<void>(TXMLUtils::AjouterNoeudBool(ANoeud, u"UtiliserAttributLogin", UtiliserAttributLogin));
  for (size_t i = 0; i < kNoeudsNomsAttributs.size(); ++i)
    static_cast<void>(TXMLUtils::AjouterNoeudTexte(ANoeud, kNoeudsNomsAttributs[i], NomsAttributs[i]));
  static_cast<void>(TXMLUtils::AjouterNoeudTexte(ANoeud, u"IdentifiantIntegrateur",
                                                 NomSelon(kNomsIdentifiantIntegrateur, IdentifiantIntegrateur)));
  for (size_t i = 0; i < kNoeudsFiltres.size(); ++i) {
    const platform::TNoeudXml filtre = TXMLUtils::AjouterNoeudFils(ANoeud, kNoeudsFiltres[i]);
    for (const String& valeur : FiltresCategories[i].Valeurs)
      static_cast<void>(TXMLUtils::AjouterNoeudTexte(filtre, u"Valeur", valeur));
  }
  static_cast<void>(TXMLUtils::AjouterNoeudBool(ANoeud, u"ActiverEMail", ActiverEMail));
  static_cast<void>(TXMLUtils::AjouterNoeudTexte(ANoeud, u"AdresseEMail", AdresseEMail));
  const platform::TNoeudXml erreurs = TXMLUtils::AjouterNoeudFils(ANoeud, kNoeudErreursAEnvoyer);
  // The bound is the last enumerator of TypeErreurCAS. A kind declared after it would not be
  // written until this bound moves.
  for (int kind = 0; kind <= eEduConnect_ErreurQuorlane; ++kind)
    if (ErreursAEnvoyer.Contient(static_cast<TypeErreurCAS>(kind)))
      static_cast<void>(TXMLUtils::AjouterNoeudTexte(erreurs, kNoeudTypeErreurCAS,
                                                     TypeInfo<TypeErreurCAS>()->NomValeur(kind)));
}

void TypeParamAuthCas::DeserialiserDepuisXml(const platform::TNoeudXml& ANoeud, const IPtr<ICustomJournal>& AJournal) {
  // Read whole before the record changes: an oversized filter leaves it as
  // it was.
  TypeParamAuthCas lu = *this;
  lu.IDModeleConfig = TXMLUtils::ValeurCardinal(ANoeud, u"IDModeleConfig", 0);
  lu.ModelePersonnalisee = TXMLUtils::ValeurBool(ANoeud, u"ModelePersonnalisee", false);
  lu.LoginDirect = TXMLUtils::ValeurBool(ANoeud, u"LoginDirect", false);
  lu.AccesInviteSansCAS = TXMLUtils::ValeurBool(ANoeud, u"AccesInviteSansCAS", false);
  lu.DirectToutLeTemps = TXMLUtils::ValeurBool(ANoeud, u"LoginDirectToutLeTemps", false);
  lu.DirectPasDeReponse = TXMLUtils::ValeurBool(ANoeud, u"LoginDirectPasDeReponse", false);
  // The one boolean whose absence means true: settings without this node are read as the standard
  // form.
  lu.ConfigStandard = TXMLUtils::ValeurBool(ANoeud, u"ConfigStandard", true);
  lu.UrlServeurCas = TXMLUtils::ValeurTexte(ANoeud, u"UrlServeurCas", u"");
  lu.UrlLoginCas = TXMLUtils::ValeurTexte(ANoeud, u"UrlLoginCas", u"");
  lu.UrlValidationCas = TXMLUtils::ValeurTexte(ANoeud, u"UrlValidationCas", u"");
  lu.ModePremiereConnexion = ValeurSelonNom<TypeModePremiereConnexionCas>(
      kNomsModePremiereConnexion, TXMLUtils::ValeurTexte(ANoeud, u"ModePremiereConnexion", u""));
  lu.UtiliserAttributLogin = TXMLUtils::ValeurBool(ANoeud, u"UtiliserAttributLogin", false);
  // An attribute whose node is missing takes its default name, and not the name the record held
  // before.
  for (size_t i = 0; i < kNoeudsNomsAttributs.size(); ++i)
    lu.NomsAttributs[i] =
        TXMLUtils::ValeurTexte(ANoeud, kNoeudsNomsAttributs[i], ChargerChaineRessource(NomsAttributsParDefaut()[i]));
  lu.IdentifiantIntegrateur = ValeurSelonNom<TypeDestExportCasIdProduit>(
      kNomsIdentifiantIntegrateur, TXMLUtils::ValeurTexte(ANoeud, u"IdentifiantIntegrateur", u""));
  for (size_t i = 0; i < kNoeudsFiltres.size(); ++i) {
    lu.FiltresCategories[i].Valeurs = LireValeursFiltre(ANoeud, kNoeudsFiltres[i]);
    // The earlier node name is tried only when the current one yields no value, so a filter stored
    // under the current name takes precedence. SerialiserDansXml writes the current name only.
    if (i == pucPersonnelsAdministratifs && lu.FiltresCategories[i].Valeurs.empty())
      lu.FiltresCategories[i].Valeurs = LireValeursFiltre(ANoeud, kNoeudFiltresPersonnelsAncien);
  }
  lu.ActiverEMail = TXMLUtils::ValeurBool(ANoeud, u"ActiverEMail", false);
  lu.AdresseEMail = TXMLUtils::ValeurTexte(ANoeud, u"AdresseEMail", u"");
  LireErreursAEnvoyer(ANoeud, lu.ErreursAEnvoyer, AJournal);
  *this = std::move(lu);
}

}  // namespace ql
