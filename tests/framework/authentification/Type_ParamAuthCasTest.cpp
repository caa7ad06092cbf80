/*
 * Covers the CAS settings: their defaults, the addresses built from them, and their XML form.
 * Address tests start from Standard or NonStandard, which choose between one server address and
 * separate login and validation addresses. XML tests go through text and a parser, so they pin
 * element names as well as values. Reading has its own rules for absent elements, unknown names
 * and oversized filters, and these differ in places from what Initialiser sets.
 */
#include "framework/authentification/Type_ParamAuthCas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/configuration/XMLUtils.h"
#include "tests/commun/JournalMemoire.h"

namespace ql::test_Type_ParamAuthCas {
namespace {

using tests::TJournalMemoire;

constexpr char16_t kPublique[] = u"https://ctl.example/castellan";
// Encoded form of kPublique followed by /sso?espace=3. Slashes become %2F and the question mark
// %3F, while the colon and the equals sign stay as they are.
constexpr char16_t kServiceEncode[] = u"https:%2F%2Fctl.example%2Fcastellan%2Fsso%3Fespace=3";

// Initialiser leaves ConfigStandard true, so the server address is enough: the login and
// validation addresses are derived from it.
TypeParamAuthCas Standard(StringView AServeur) {
  TypeParamAuthCas param;
  param.Initialiser();
  param.UrlServeurCas = String(AServeur);
  return param;
}

// With ConfigStandard off, the two addresses given here are used instead of UrlServeurCas.
// Initialiser has to come first, since it would set the flag back to true.
TypeParamAuthCas NonStandard(StringView ALogin, StringView AValidation) {
  TypeParamAuthCas param;
  param.Initialiser();
  param.ConfigStandard = false;
  param.UrlLoginCas = String(ALogin);
  param.UrlValidationCas = String(AValidation);
  return param;
}

TEST(TypeParamAuthCas, LesValeursParDefaut) {
  TypeParamAuthCas param;
  param.Initialiser();
  EXPECT_TRUE(param.ConfigStandard);
  EXPECT_TRUE(param.DirectToutLeTemps);
  EXPECT_FALSE(param.LoginDirect);
  EXPECT_EQ(param.ModePremiereConnexion, mpcChercherParIdentite);
  EXPECT_EQ(param.IdentifiantIntegrateur, DEIP_Aucun);
  // Copied to a vector so that a single comparison checks the number of names, their order and
  // their text.
  const std::vector<String> noms(param.NomsAttributs.begin(), param.NomsAttributs.end());
  EXPECT_EQ(noms, (std::vector<String>{u"login", u"categories", u"nom", u"prenom", u"dateNaissance", u"codePostal",
                                       u"idScrivane"}));
  EXPECT_EQ(param.FiltresCategories[pucProfesseurs].Valeurs, std::vector<String>{u"National_3"});
  EXPECT_EQ(param.FiltresCategories[pucEleves].Valeurs, std::vector<String>{u"National_1"});
  EXPECT_EQ(param.FiltresCategories[pucParents].Valeurs, std::vector<String>{u"National_2"});
  EXPECT_EQ(param.FiltresCategories[pucInspecteurs].Valeurs, std::vector<String>{u"National_7"});
  EXPECT_EQ(param.FiltresCategories[pucPersonnelsAdministratifs].Valeurs,
            (std::vector<String>{u"National_4", u"National_5", u"National_6"}));
  for (const TypeProfilUtilisateurCas sans : {pucInconnu, pucMaitresDeStage, pucPersonnelsTechniques})
    EXPECT_TRUE(param.FiltresCategories[sans].Valeurs.empty()) << sans;
  // Walks the kinds by ordinal, last one included. The default set holds 11 to 17 and 24 to 29,
  // thirteen kinds, so inserting a value in the middle of the enumeration would shift the set and
  // fail here.
  for (int kind = 0; kind <= eEduConnect_ErreurQuorlane; ++kind) {
    const bool attendu = (kind >= 11 && kind <= 17) || (kind >= 24 && kind <= 29);
    EXPECT_EQ(param.ErreursAEnvoyer.Contient(static_cast<TypeErreurCAS>(kind)), attendu) << kind;
  }
}

TEST(TypeParamAuthCas, DecouperValeursFiltreRogneTrieEtDedoublonne) {
  // The text splits into five pieces. Trimming leaves National_5, National_4, an empty piece,
  // National_5 and another empty piece; dropping the empty ones and the duplicate, then sorting,
  // leaves two values.
  EXPECT_EQ(DecouperValeursFiltre(u" National_5 ;National_4;;National_5; "),
            (std::vector<String>{u"National_4", u"National_5"}));
  EXPECT_TRUE(DecouperValeursFiltre(u" ; ").empty());
}

// One row gives a configuration and what three methods must answer for it. Renseignee is separate
// from the two addresses because a configuration can be incomplete and still produce text.
struct TCasUrl {
  const char* Nom;
  TypeParamAuthCas Param;
  bool Renseignee;
  String Authentification;
  String Validation;  // asked for serviceValidate, ticket "ST-1"
};

TEST(TypeParamAuthCas, UrlsDuServeurCas) {
  const String service = kServiceEncode;
  // A bare /login or /samlValidate has no server in front, so the configuration counts as not
  // filled in although an address is still built. The samlValidate method carries the service
  // under TARGET instead of service. A known method at the end of the validation address is
  // recognised whatever its case and rewritten in its usual form, as SERVICEVALIDATE shows;
  // without one, the requested method is appended, so valider becomes valider/serviceValidate.
  const std::vector<TCasUrl> cas = {
      {"standard", Standard(u"https://cas.example/cas"), true,
       u"https://cas.example/cas/login?service=" + service,
       u"https://cas.example/cas/serviceValidate?service=" + service + u"&ticket=ST-1"},
      {"standard sans serveur", Standard(u""), false, u"", u""},
      {"non standard", NonStandard(u"https://cas.example/cas/login", u"https://cas.example/cas/serviceValidate"), true,
       u"https://cas.example/cas/login?service=" + service,
       u"https://cas.example/cas/serviceValidate?service=" + service + u"&ticket=ST-1"},
      {"login /login", NonStandard(u"/login", u"https://cas.example/cas/serviceValidate"), false,
       u"/login?service=" + service, u"https://cas.example/cas/serviceValidate?service=" + service + u"&ticket=ST-1"},
      {"validation /samlValidate", NonStandard(u"https://cas.example/cas/login", u"/samlValidate"), false,
       u"https://cas.example/cas/login?service=" + service, u"/samlValidate?TARGET=" + service + u"&ticket=ST-1"},
      {"suffixe en capitales", NonStandard(u"https://cas.example/login", u"https://cas.example/SERVICEVALIDATE"), true,
       u"https://cas.example/login?service=" + service,
       u"https://cas.example/serviceValidate?service=" + service + u"&ticket=ST-1"},
      {"la methode configuree gagne", NonStandard(u"https://cas.example/login", u"https://cas.example/proxyValidate"),
       true, u"https://cas.example/login?service=" + service,
       u"https://cas.example/proxyValidate?service=" + service + u"&ticket=ST-1"},
      {"sans methode: la demandee", NonStandard(u"https://cas.example/login", u"https://cas.example/valider"), true,
       u"https://cas.example/login?service=" + service,
       u"https://cas.example/valider/serviceValidate?service=" + service + u"&ticket=ST-1"},
      {"non standard vide", NonStandard(u"", u""), false, u"", u""},
  };
  for (const TCasUrl& c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(c.Param.UrlCasEstRenseignee(), c.Renseignee);
    // Both calls receive the same public address and path, because a CAS server validates a ticket
    // only for the service it was issued for.
    EXPECT_EQ(c.Param.GetUrlAuthServeurCas(kPublique, u"/sso?espace=3"), c.Authentification);
    EXPECT_EQ(c.Param.GetUrlValidServeurCas(kPublique, u"/sso?espace=3", kRequeteServiceValidateCas, u"ST-1"),
              c.Validation);
  }
}

TEST(TypeParamAuthCas, LaMethodeConfigureeGagneSurLaDemandee) {
  const TypeParamAuthCas param = NonStandard(u"https://cas.example/login", u"https://cas.example/cas/proxyValidate");
  // samlValidate is requested but proxyValidate is configured, so the parameter name follows the
  // configured method too: service, not TARGET. The empty ticket adds no ticket parameter, and the
  // empty path adds nothing after the public address.
  EXPECT_EQ(param.GetUrlValidServeurCas(kPublique, u"", kRequeteSamlValidateCas, u""),
            u"https://cas.example/cas/proxyValidate?service=https:%2F%2Fctl.example%2Fcastellan");
  // The argument is an output. Its first value must be replaced by the method found, and the
  // second call must clear that method when the address ends with none, so a caller never sees a
  // leftover.
  String requete = u"avant";
  EXPECT_EQ(NonStandard(u"", u"https://cas.example/cas/SamlValidate").GetUrlValidationCasSansMethode(requete),
            u"https://cas.example/cas");
  EXPECT_EQ(requete, kRequeteSamlValidateCas);
  EXPECT_EQ(NonStandard(u"", u"https://cas.example/valider").GetUrlValidationCasSansMethode(requete),
            u"https://cas.example/valider");
  EXPECT_EQ(requete, u"");
}

TEST(TypeParamAuthCas, UneUrlPubliqueAvecRequeteGardeSesParametresDansLeService) {
  const TypeParamAuthCas param = Standard(u"https://cas.example/cas");
  // The path goes before the query of the public address, and the two queries are joined:
  // /castellan/sso?site=2&espace=3. The ampersand is then encoded as %26; left bare, it would end
  // the service value and make espace a parameter of the CAS request.
  EXPECT_EQ(param.GetUrlAuthServeurCas(u"https://ctl.example/castellan?site=2", u"/sso?espace=3"),
            u"https://cas.example/cas/login?service="
            u"https:%2F%2Fctl.example%2Fcastellan%2Fsso%3Fsite=2%26espace=3");
}

// The ticket is one query value: a ticket naming another service or
// parameter cannot add one to the request.
TEST(TypeParamAuthCas, LeTicketEstEncodeCommeUneValeur) {
  const TypeParamAuthCas param = Standard(u"https://cas.example/cas");
  // Only the ampersand has to change for the text to remain one value, and it becomes %26. The
  // equals sign is kept, since the first one has already ended the parameter name.
  EXPECT_EQ(param.GetUrlValidServeurCas(kPublique, u"", kRequeteServiceValidateCas, u"ST-1&service=https://autre"),
            u"https://cas.example/cas/serviceValidate?service=https:%2F%2Fctl.example%2Fcastellan"
            u"&ticket=ST-1%26service=https:%2F%2Fautre");
}

TEST(TypeParamAuthCas, ConfigServeurEtLoginDirect) {
  EXPECT_EQ(TypeParamAuthCas::GetConfigServeurCas(u"https://ctl.example/castellan?site=2&x=1"),
            u"https://ctl.example/castellan/**");
  EXPECT_EQ(TypeParamAuthCas::GetConfigServeurCas(u"https://ctl.example/castellan/"),
            u"https://ctl.example/castellan/**");
  EXPECT_EQ(TypeParamAuthCas::GetUrlLoginDirect(u"https://ctl.example/castellan"),
            u"https://ctl.example/castellan/?login=true");
  EXPECT_EQ(TypeParamAuthCas::GetUrlLoginDirect(u"https://ctl.example/castellan/"),
            u"https://ctl.example/castellan/?login=true");
}

// Gives values that differ from the defaults checked in LesValeursParDefaut, such as
// DirectToutLeTemps at false, so that a field lost in writing or reading does not come back right
// by chance.
TypeParamAuthCas ToutRempli() {
  TypeParamAuthCas param;
  param.Initialiser();
  param.IDModeleConfig = 7;
  param.ModelePersonnalisee = true;
  param.LoginDirect = true;
  param.AccesInviteSansCAS = true;
  param.DirectToutLeTemps = false;
  param.DirectPasDeReponse = true;
  param.ConfigStandard = false;
  param.UrlServeurCas = u"https://cas.example/cas";
  param.UrlLoginCas = u"https://cas.example/cas/login";
  param.UrlValidationCas = u"https://cas.example/cas/samlValidate";
  param.ModePremiereConnexion = mpcDoubleAuth;
  param.UtiliserAttributLogin = true;
  param.NomsAttributs[aucNom] = u"sn";
  // The ampersand and the angle brackets have to be escaped in the XML text and restored on
  // reading.
  param.NomsAttributs[aucIdProduit] = u"id & <produit>";
  param.IdentifiantIntegrateur = DEIP_Kosmos;
  // Deliberately not in alphabetical order: the round trip has to keep the order given.
  param.FiltresCategories[pucPersonnelsTechniques].Valeurs = {u"National_9", u"Agent"};
  // Initialiser puts National_1 here. The emptied filter must still be empty after reading, not
  // filled with the default again.
  param.FiltresCategories[pucEleves].Valeurs = {};
  param.ActiverEMail = true;
  param.AdresseEMail = u"admin@ctl.example";
  param.ErreursAEnvoyer = {eCAS_IdentifiantSujet, eCAS_PersonnelVSEtDirection, eEduConnect_ErreurQuorlane};
  return param;
}

// Compares field by field so that a failure names the field. A field added to the type needs a
// line here and a value in ToutRempli, or the round trip will not check it.
void ExpectMemes(const TypeParamAuthCas& A, const TypeParamAuthCas& B) {
  EXPECT_EQ(A.IDModeleConfig, B.IDModeleConfig);
  EXPECT_EQ(A.ModelePersonnalisee, B.ModelePersonnalisee);
  EXPECT_EQ(A.LoginDirect, B.LoginDirect);
  EXPECT_EQ(A.AccesInviteSansCAS, B.AccesInviteSansCAS);
  EXPECT_EQ(A.DirectToutLeTemps, B.DirectToutLeTemps);
  EXPECT_EQ(A.DirectPasDeReponse, B.DirectPasDeReponse);
  EXPECT_EQ(A.ConfigStandard, B.ConfigStandard);
  EXPECT_EQ(A.UrlServeurCas, B.UrlServeurCas);
  EXPECT_EQ(A.UrlLoginCas, B.UrlLoginCas);
  EXPECT_EQ(A.UrlValidationCas, B.UrlValidationCas);
  EXPECT_EQ(A.ModePremiereConnexion, B.ModePremiereConnexion);
  EXPECT_EQ(A.UtiliserAttributLogin, B.UtiliserAttributLogin);
  EXPECT_EQ(A.NomsAttributs, B.NomsAttributs);
  EXPECT_EQ(A.IdentifiantIntegrateur, B.IdentifiantIntegrateur);
  EXPECT_EQ(A.FiltresCategories, B.FiltresCategories);
  EXPECT_EQ(A.ActiverEMail, B.ActiverEMail);
  EXPECT_EQ(A.AdresseEMail, B.AdresseEMail);
  EXPECT_EQ(A.ErreursAEnvoyer, B.ErreursAEnvoyer);
}

TEST(TypeParamAuthCas, AllerRetourXml) {
  const TypeParamAuthCas param = ToutRempli();
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"Cas");
  param.SerialiserDansXml(document->ElementRacine());
  const std::string xml = document->ElementRacine().Xml();
  // Element names are part of the stored format and are matched letter for letter, so the spelling
  // in this string must stay in step with the one that is written.
  EXPECT_NE(xml.find("<FiltresPersonnelsTechinques><Valeur>National_9</Valeur><Valeur>Agent</Valeur>"),
            std::string::npos)
      << xml;
  // These two enumerations are stored without their mpc and DEIP_ prefixes, while the error kinds
  // below keep their full names.
  EXPECT_NE(xml.find("<ModePremiereConnexion>DoubleAuth</ModePremiereConnexion>"), std::string::npos);
  EXPECT_NE(xml.find("<IdentifiantIntegrateur>Kosmos</IdentifiantIntegrateur>"), std::string::npos);
  EXPECT_NE(xml.find("<ErreursAEnvoyer><TypeErreurCAS>eCAS_IdentifiantSujet</TypeErreurCAS>"
                     "<TypeErreurCAS>eCAS_PersonnelVSEtDirection</TypeErreurCAS>"
                     "<TypeErreurCAS>eEduConnect_ErreurQuorlane</TypeErreurCAS></ErreursAEnvoyer>"),
            std::string::npos)
      << xml;
  // A search backwards from position 0 can match only at the start, so this checks that Version
  // comes first and IDModeleConfig second.
  EXPECT_EQ(xml.rfind("<Cas><Version>1</Version><IDModeleConfig>7</IDModeleConfig>", 0), 0u) << xml;

  TDocumentDOM relu = TXMLUtils::NouveauDocument();
  ASSERT_TRUE(relu->ChargerTexte(xml));
  // Initialiser is not called, so what the comparison finds in lu has to come from reading the
  // XML.
  TypeParamAuthCas lu;
  lu.DeserialiserDepuisXml(relu->ElementRacine(), nullptr);
  ExpectMemes(lu, param);
}

TEST(TypeParamAuthCas, UnElementVideDonneLesDefautsDeLaLecture) {
  TDocumentDOM document = TXMLUtils::NouveauDocument();
  ASSERT_TRUE(document->ChargerTexte("<Cas/>"));
  TypeParamAuthCas lu;
  lu.DeserialiserDepuisXml(document->ElementRacine(), nullptr);
  EXPECT_TRUE(lu.ConfigStandard);
  // Initialiser sets this to true, but an absent element reads as false. The filter below differs
  // in the same way: empty here, National_3 after Initialiser.
  EXPECT_FALSE(lu.DirectToutLeTemps);
  EXPECT_EQ(lu.NomsAttributs[aucLogin], u"login");
  EXPECT_EQ(lu.NomsAttributs[aucIdProduit], u"idScrivane");
  EXPECT_TRUE(lu.FiltresCategories[pucProfesseurs].Valeurs.empty());
  EXPECT_EQ(lu.ErreursAEnvoyer, ErreursAEnvoyerParDefaut());
  EXPECT_EQ(lu.ModePremiereConnexion, mpcChercherParIdentite);
}

TEST(TypeParamAuthCas, LAncienNomDuFiltreDesPersonnelsAdministratifs) {
  TDocumentDOM document = TXMLUtils::NouveauDocument();
  ASSERT_TRUE(document->ChargerTexte(
      "<Cas><FiltresPersonnels><Valeur>National_4</Valeur><Valeur>Agent</Valeur></FiltresPersonnels>"
      "<ModePremiereConnexion>doubleauth</ModePremiereConnexion></Cas>"));
  TypeParamAuthCas lu;
  lu.DeserialiserDepuisXml(document->ElementRacine(), nullptr);
  // The older element FiltresPersonnels fills the administrative staff filter. Values keep the
  // order of the document; the sorting done by DecouperValeursFiltre would have put Agent first.
  EXPECT_EQ(lu.FiltresCategories[pucPersonnelsAdministratifs].Valeurs,
            (std::vector<String>{u"National_4", u"Agent"}));
  // Names are compared exactly.
  EXPECT_EQ(lu.ModePremiereConnexion, mpcChercherParIdentite);
}

TEST(TypeParamAuthCas, UnNomDErreurInconnuEstJournaliseEtSaute) {
  TDocumentDOM document = TXMLUtils::NouveauDocument();
  ASSERT_TRUE(document->ChargerTexte(
      "<Cas><ErreursAEnvoyer><TypeErreurCAS>eCAS_Conf_RNE</TypeErreurCAS><TypeErreurCAS>eCAS_Inconnue</TypeErreurCAS>"
      "<TypeErreurCAS>eCAS_Plusieurs_IdCAS</TypeErreurCAS></ErreursAEnvoyer></Cas>"));
  const IPtr<TJournalMemoire> journal = Creer<TJournalMemoire>();
  TypeParamAuthCas lu;
  lu.DeserialiserDepuisXml(document->ElementRacine(), journal);
  // The unknown name sits between two known ones, so finding the second shows that reading went on
  // after it.
  EXPECT_EQ(lu.ErreursAEnvoyer, (TypeListeErreursCAS{eCAS_Conf_RNE, eCAS_Plusieurs_IdCAS}));
  EXPECT_EQ(journal->Lignes,
            std::vector<String>{u"TypeParamAuthCas : Erreur déserialisation valeur TypeErreurCAS : eCAS_Inconnue"});

  // Without any name the set is kept as it was.
  ASSERT_TRUE(document->ChargerTexte("<Cas><ErreursAEnvoyer/></Cas>"));
  // lu is reused on purpose: it still holds the two kinds read above, which an empty element must
  // neither clear nor replace with the defaults.
  lu.DeserialiserDepuisXml(document->ElementRacine(), nullptr);
  EXPECT_EQ(lu.ErreursAEnvoyer, (TypeListeErreursCAS{eCAS_Conf_RNE, eCAS_Plusieurs_IdCAS}));
}

TEST(TypeParamAuthCas, UnFiltreTropLongEstRefuseSansRienChanger) {
  // The address comes before the filter, so a reader that stored each field as it met it would
  // already have changed UrlServeurCas when the filter is refused.
  std::string xml = "<Cas><UrlServeurCas>https://autre</UrlServeurCas><FiltresEleves>";
  // The bound is inclusive, which gives kNombreMaxValeursFiltreCas + 1 values, one more than is
  // accepted. They are all distinct, so removing duplicates could not bring the list back under
  // the limit.
  for (size_t i = 0; i <= kNombreMaxValeursFiltreCas; ++i) xml += "<Valeur>v" + std::to_string(i) + "</Valeur>";
  xml += "</FiltresEleves></Cas>";
  TDocumentDOM document = TXMLUtils::NouveauDocument();
  ASSERT_TRUE(document->ChargerTexte(xml));
  TypeParamAuthCas lu = Standard(u"https://cas.example/cas");
  EXPECT_THROW(lu.DeserialiserDepuisXml(document->ElementRacine(), nullptr), EConvertError);
  // The address set before the call must survive the exception, so the caller keeps its previous
  // settings.
  EXPECT_EQ(lu.UrlServeurCas, u"https://cas.example/cas");
}

}  // namespace
}  // namespace ql::test_Type_ParamAuthCas
