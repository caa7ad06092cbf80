// The SOAP port ParametresMessagerie through python3-zeep on the served WSDL,
// over the real internet settings store on a settings file: a write keeps
// the other sender accounts, the OAuth settings and the client name; a read
// answers a mask for the password, which written back keeps it; the
// test against aiosmtpd requiring AUTH succeeds with the right credentials
// only, its trace never holding the password; the unsupported operations;
// a background batch's outcome answered once; every operation needs a
// super administrator.
#include "controller/soap/parametres/SWParametresMessagerie.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/base/Base64.h"
#include "framework/base/Exception.h"
#include "framework/texte/Chaine.h"
#include "tests/comm/courriel/MethodeEnvoiDeTest.h"
#include "tests/comm/smtp/ServeurSmtpDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/messagerie/StockageParametresInternetDeTest.h"
#include "tests/controller/soap/PetitsServicesSoapDeTest.h"

namespace ql::test_SWParametresMessagerie {
namespace {

// Encodes the UTF-8 bytes of the text, not its UTF-16 units. The length is passed along, so NUL
// characters inside the text are encoded too, which the AUTH PLAIN form needs.
String Base64Utf8Test(StringView ATexte) {
  const std::string utf8 = StringVersUtf8(ATexte);
  return OctetsEnBase64(utf8.data(), utf8.size());
}

using json = nlohmann::json;

// A background sender whose outcomes the test sets: each is answered once,
// then the identifier is unknown.
class TEnvoiAsyncDeTest : public TImplemente<TObjetInterfacable, IGestionnaireEnvoiCourriersHtmlAsync> {
 public:
  TEnvoiAsyncDeTest() : TImplemente(true) {}
  // No test here sends a batch; outcomes are put straight into Resultats, and the empty identifier
  // only satisfies the interface.
  String Envoyer(std::unique_ptr<TEnvoiCourriersHtml>, const TypeParametresEmail&) override { return {}; }
  // Has three ways to end: false with the outputs untouched while a batch is running, an exception
  // for an unknown identifier, and true with the three outputs filled.
  bool RecupererResultat(StringView AIdentifiant, String& AStatut, bool& AEnEchec, String& AErreurs) override {
    if (AIdentifiant == u"en-cours") return false;
    const auto trouve = Resultats.find(String(AIdentifiant));
    // An identifier already answered ends here as well, since its entry was erased by the first
    // call.
    if (trouve == Resultats.end()) throw EListError(u"inconnu");
    AStatut = trouve->second.Statut;
    AEnEchec = trouve->second.EnEchec;
    AErreurs = trouve->second.Erreurs;
    // Erased after the copies, because erasing invalidates the iterator they are read through.
    Resultats.erase(trouve);
    return true;
  }
  struct TResultat {
    String Statut;
    bool EnEchec = false;
    String Erreurs;
  };
  std::map<String, TResultat> Resultats;
};

// The tests keep their own handles on the store and on the background sender that the service
// uses. They can thus prepare a state that SOAP does not expose, make the call through zeep, then
// look at what the call stored or consumed.
class SWParametresMessagerie : public ::testing::Test {
 protected:
  void SetUp() override {
    Serveur.Extensions.AjouterExtension(IStockageParametresInternet::IID, Stockage);
    Serveur.Extensions.AjouterExtension(IGestionnaireEnvoiCourriersHtmlAsync::IID, EnvoiAsync);
    Serveur.Demarrer(u"ParametresMessagerie", ISWParametresMessagerie::IID);
  }
  // A null ASession stands for the super administrator. A pointer to an empty IPtr is not null, so
  // it is passed on and means a call without any session.
  json Appeler(const std::string& AOperation, const json& AArguments = json::object(),
               const IPtr<ISessionUtilisateur>* ASession = nullptr) {
    const std::vector<std::string> lignes = Serveur.AppelerZeep(
        u"ParametresMessagerie", ASession ? *ASession : Serveur.SessionSuper, json::array({{AOperation, AArguments}}).dump());
    EXPECT_EQ(lignes.size(), 1u);
    return lignes.empty() ? json() : test::LireJson(lignes[0]);
  }
  // Gives the whole record, since the answers are compared with it as complete JSON values and one
  // field left out would make them differ. The port is a parameter so that a test can aim at its
  // own local SMTP server.
  static json Parametres(uint16_t APort, const std::string& AMotDePasse) {
    return {{"NomServeur", "127.0.0.1"},        {"PortTcpServeur", APort},
            {"NomExpediteur", "Secrétariat"},   {"AdresseExpediteur", "secretariat@exemple.fr"},
            {"AdresseReponse", "reponse@exemple.fr"}, {"ConserverUneCopie", false},
            {"AdresseDesCopies", "copies@exemple.fr"}, {"TousEnCopieCachee", true},
            {"AvecAuthentification", true},     {"Identifiant", "jean"},
            {"MotDePasse", AMotDePasse},        {"TLSImplicite", false},
            {"SansChiffrement", true},          {"AccepterAnciennesVersionsTLS", false},
            {"TimeOut", 5000}};
  }
  // AParametres as a read answers them: the password masked.
  static json Lus(json AParametres) {
    // The record was taken by value, so the caller's copy keeps the clear password for its next
    // write.
    AParametres["MotDePasse"] = StringVersUtf8(kMasqueMotDePasseMessagerie);
    return {{"retour", AParametres}};
  }

  test::TPetitServiceSoapDeTest Serveur;
  TDossierTemporaireTest FDossier;
  // Built from the folder and the server declared above it. Members are initialised in declaration
  // order, so moving this one before them would use them unconstructed.
  IPtr<IStockageParametresInternet> Stockage =
      test::StockageParametresInternetDeTest(FDossier.Chemin(), Serveur.Sessions.Information);
  IPtr<TEnvoiAsyncDeTest> EnvoiAsync = Creer<TEnvoiAsyncDeTest>();
};

TEST_F(SWParametresMessagerie, AWriteReadsBackAndKeepsTheOAuthSettingsAndTheClientName) {
  // Stored directly, because the record sent over SOAP has no field for the OAuth settings. The
  // sender also differs from the one written next, so the final check on the account in use shows
  // a real change.
  TypeParametresSmtp stockes = test::ParametresExpediteur(u"Direction", u"direction@exemple.fr");
  stockes.ConfigSmtp.ConfigOAuth.IdClient.SetValeur(u"client-oauth");
  stockes.ConfigSmtp.ConfigOAuth.PointTermJeton = u"https://127.0.0.1/jeton";
  Stockage->SetParametresSmtp(stockes);

  const json parametres = Parametres(2525, "secret-123");
  EXPECT_EQ(Appeler("SetParametresMessagerie", {{"AParametres", parametres}}), json({{"retour", nullptr}}));
  const json lu = Appeler("GetParametresMessagerie");
  EXPECT_EQ(lu, Lus(parametres));
  // Searches the whole answer, so the password may not appear in another field either.
  EXPECT_EQ(lu.dump().find("secret-123"), std::string::npos);
  // What was read written back with another server: the password stays.
  json relu = lu["retour"];
  // The record read back still carries the mask as its password; only the server name changes. The
  // store must then hold the new server together with secret-123, not the mask.
  relu["NomServeur"] = "smtp.exemple.fr";
  EXPECT_EQ(Appeler("SetParametresMessagerie", {{"AParametres", relu}}), json({{"retour", nullptr}}));
  EXPECT_EQ(Stockage->GetConfigSmtp().NomServeur, u"smtp.exemple.fr");
  EXPECT_EQ(Stockage->GetConfigSmtp().MotDePasse.GetValeur(), u"secret-123");
  // Puts the first record back, so the checks below look at the state after three successive
  // writes.
  EXPECT_EQ(Appeler("SetParametresMessagerie", {{"AParametres", parametres}}), json({{"retour", nullptr}}));

  const TypeParametresSmtp lus = Stockage->GetParametresSmtp();
  EXPECT_EQ(lus.ComptesExpediteur.CompteUtilise, u"secretariat@exemple.fr");
  EXPECT_EQ(lus.ConfigSmtp.ConfigOAuth.IdClient.GetValeur(), u"client-oauth");
  EXPECT_EQ(lus.ConfigSmtp.ConfigOAuth.PointTermJeton, u"https://127.0.0.1/jeton");
  EXPECT_EQ(lus.ConfigSmtp.NomClient, u"poste.exemple.fr");
  EXPECT_EQ(lus.ConfigSmtp.MotDePasse.GetValeur(), u"secret-123");

  // Empty credentials are stored empty, and a read then tells no password
  // from a masked one.
  json vides = parametres;
  // An empty text really clears the password, unlike the mask, which keeps it.
  vides["Identifiant"] = "";
  vides["MotDePasse"] = "";
  EXPECT_EQ(Appeler("SetParametresMessagerie", {{"AParametres", vides}}), json({{"retour", nullptr}}));
  EXPECT_TRUE(Stockage->GetConfigSmtp().MotDePasse.GetValeur().empty());
  json sansMotDePasse = parametres;
  // zeep reads an empty element as None, hence null here where an empty text was written. Lus
  // would not fit, as it puts the mask in the password.
  sansMotDePasse["Identifiant"] = nullptr;
  sansMotDePasse["MotDePasse"] = nullptr;
  EXPECT_EQ(Appeler("GetParametresMessagerie"), json({{"retour", sansMotDePasse}}));
}

// The controller's storages keep one sender account; over settings holding
// several, the write updates or adds the one named, puts it first and in
// use, and keeps the others with their unexposed fields.
TEST(SWParametresMessagerieFusion, TheOtherAccountsAndTheUnexposedFieldsStay) {
  TypeParametresSmtp stockes = test::ParametresExpediteur(u"Direction", u"direction@exemple.fr");
  TypeInfoExpediteurSmtp second;
  // Same address as the request below but another name: the account is matched by address, and its
  // name goes from Ancien to Secrétariat.
  second.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Ancien", u"secretariat@exemple.fr");
  // The request has no such field, so finding it still true after the merge proves that the
  // existing account was updated rather than replaced by a new one.
  second.UtiliserIdentiteConnecte = true;
  stockes.ComptesExpediteur.InfoExpediteurs.push_back(second);
  stockes.ConfigSmtp.GenreAuthentification = gasOAuth;
  TParametresMessagerie demande;
  demande.NomServeur = u"smtp.exemple.fr";
  demande.NomExpediteur = u"Secrétariat";
  demande.AdresseExpediteur = u"secretariat@exemple.fr";
  const TypeParametresSmtp fusion = TSWParametresMessagerie::Fusionner(stockes, demande);
  // The list goes from [direction, secretariat] to [secretariat, direction]: the matched account
  // moves to the front and the count stays at two.
  ASSERT_EQ(fusion.ComptesExpediteur.InfoExpediteurs.size(), 2u);
  EXPECT_EQ(fusion.ComptesExpediteur.CompteUtilise, u"secretariat@exemple.fr");
  EXPECT_EQ(fusion.ComptesExpediteur.InfoExpediteurs[0].NomEtAdresse.Nom, u"Secrétariat");
  EXPECT_TRUE(fusion.ComptesExpediteur.InfoExpediteurs[0].UtiliserIdentiteConnecte);
  EXPECT_EQ(fusion.ComptesExpediteur.InfoExpediteurs[1].NomEtAdresse.Adresse, u"direction@exemple.fr");
  EXPECT_EQ(fusion.ConfigSmtp.GenreAuthentification, gasOAuth);
  EXPECT_EQ(fusion.ConfigSmtp.NomClient, u"poste.exemple.fr");

  // An address that no account has: merged over the previous result, it gives three accounts, with
  // the new one first and in use.
  demande.AdresseExpediteur = u"nouveau@exemple.fr";
  const TypeParametresSmtp ajout = TSWParametresMessagerie::Fusionner(fusion, demande);
  ASSERT_EQ(ajout.ComptesExpediteur.InfoExpediteurs.size(), 3u);
  EXPECT_EQ(ajout.ComptesExpediteur.InfoExpediteurs[0].NomEtAdresse.Adresse, u"nouveau@exemple.fr");
  EXPECT_EQ(ajout.ComptesExpediteur.CompteUtilise, u"nouveau@exemple.fr");
}

TEST_F(SWParametresMessagerie, ATextPastTheBoundIsRefusedAndNothingIsStored) {
  json parametres = Parametres(2525, "secret-123");
  EXPECT_EQ(Appeler("SetParametresMessagerie", {{"AParametres", parametres}}), json({{"retour", nullptr}}));
  for (const char* champ : {"NomServeur", "AdresseExpediteur", "MotDePasse", "AdresseDesCopies"}) {
    SCOPED_TRACE(champ);
    // Starts again from the valid record each time, so that a single field is too long and the
    // fault can name it.
    json long_ = parametres;
    long_[champ] = std::string(kLongueurMaxTexteParametresMessagerie + 1, 'a');
    const json reponse = Appeler("SetParametresMessagerie", {{"AParametres", long_}});
    ASSERT_TRUE(reponse.contains("faute")) << reponse.dump();
    // rfind with position 0 only finds a match at the very start, so this is a prefix test: the
    // message begins with the field's name, and what follows is free.
    EXPECT_EQ(reponse["faute"].get<std::string>().rfind(std::string("Texte trop long : ") + champ, 0), 0u);
    // Reading the first record back shows that the refusal came before any part of the new one was
    // stored.
    EXPECT_EQ(Appeler("GetParametresMessagerie"), Lus(parametres));
  }
}

TEST_F(SWParametresMessagerie, TheTestSucceedsWithTheRightCredentialsOnlyAndItsTraceHoldsNoPassword) {
  test::TServeurSmtpDeTest smtp({"--auth"});
  // The AUTH PLAIN message: a NUL, the user name, a NUL, the password, 16 bytes in all. In base64
  // it looks nothing like the password, so it has to be searched for separately.
  const std::string base64Plain = StringVersUtf8(TableauOctetsEnBase64({0, 'j', 'e', 'a', 'n', 0, 's', 'e', 'c', 'r', 'e', 't', '-', '1', '2', '3'}));
  struct TCas {
    std::string Ecrit;
    std::string Stocke;  // the password the test then uses
    bool Succes;
  };
  // The mask keeps the password the write before stored, right or wrong.
  const std::string masque = StringVersUtf8(kMasqueMotDePasseMessagerie);
  // The order of the rows matters, as each mask relies on the row before it. The second row logs
  // in with the secret-123 just stored and succeeds; the fourth keeps mauvais-456 and fails.
  for (const TCas& c : {TCas{"secret-123", "secret-123", true}, TCas{masque, "secret-123", true},
                        TCas{"mauvais-456", "mauvais-456", false}, TCas{masque, "mauvais-456", false}}) {
    SCOPED_TRACE(c.Ecrit);
    ASSERT_EQ(Appeler("SetParametresMessagerie", {{"AParametres", Parametres(smtp.Port(), c.Ecrit)}}),
              json({{"retour", nullptr}}));
    EXPECT_EQ(Stockage->GetConfigSmtp().MotDePasse.GetValeur(), Utf8VersString(c.Stocke));
    const json reponse = Appeler("Tester");
    // Refused credentials are a normal answer with Succes at false, not a SOAP fault, so the trace
    // can be read in both cases.
    ASSERT_TRUE(reponse.contains("retour")) << reponse.dump();
    EXPECT_EQ(reponse["retour"]["Succes"], c.Succes) << reponse.dump();
    const std::string trace = reponse["retour"]["Trace"].get<std::string>();
    EXPECT_FALSE(trace.empty());
    const std::string& clair = c.Stocke;
    // The trace is searched for the password in clear, for its own base64 and for the AUTH PLAIN
    // message.
    for (const std::string& secret :
         {clair, StringVersUtf8(OctetsEnBase64(clair.data(), clair.size())), base64Plain})
      EXPECT_EQ(trace.find(secret), std::string::npos) << secret << "\n" << trace;
  }
  // The server is stopped before its records are read. They hold two entries for four rounds, as
  // many as the rounds expected to succeed.
  smtp.Arreter();
  EXPECT_EQ(smtp.Auth.size(), 2u);
}

TEST_F(SWParametresMessagerie, TheMaskCoversThePasswordAndItsBase64Forms) {
  TypeConfigSmtp config;
  config.Identifiant.SetValeur(u"jean");
  config.MotDePasse.SetValeur(u"mot-de-passe");
  // The length is given because the literal starts with a NUL and would otherwise be read as
  // empty: 1 + 4 + 1 + 12 = 18 characters. Each of the three forms must shrink to the same four
  // stars, so not even the password's length shows.
  const String trace = u"AUTH PLAIN " + Base64Utf8Test(String(u"\0jean\0mot-de-passe", 18)) + u" | " +
                       Base64Utf8Test(u"mot-de-passe") + u" | mot-de-passe";
  EXPECT_EQ(TSWParametresMessagerie::MasquerSecrets(trace, config), u"AUTH PLAIN **** | **** | ****");
}

TEST_F(SWParametresMessagerie, IncompleteSettingsAnswerTheStoresFault) {
  // No settings are written first in this test, so the request to test them meets an incomplete
  // store.
  EXPECT_EQ(Appeler("Tester"), test::LireJson(test::FauteZeep(
                                      "Les param\xC3\xA8tres d'envoi des e-mails sont incomplets.")));
}

TEST_F(SWParametresMessagerie, TheOperationsOfComponentsTheControllerLacks) {
  // The literal is cut in two because a hexadecimal escape takes every hex digit that follows:
  // without the cut, the final e would be read as part of the escape.
  const json nonSupportee = test::LireJson(test::FauteZeep("Action non support\xC3\xA9" "e"));
  EXPECT_EQ(Appeler("SetEnvoiServeurPossible", {{"APossible", true}}), nonSupportee);
  EXPECT_EQ(Appeler("GetEnvoiServeurPossible"), nonSupportee);
  EXPECT_EQ(Appeler("SetStockageDedieApplicatif", {{"AStockageDedieApplicatif", true}}), nonSupportee);
  // This write is accepted but has no effect, since the read that follows still answers false. The
  // sender name behaves the same way and reads back as nothing.
  EXPECT_EQ(Appeler("SetEnvoiParApi", {{"AEnvoiParApi", true}}), json({{"retour", nullptr}}));
  EXPECT_EQ(Appeler("GetEnvoiParApi"), json({{"retour", false}}));
  EXPECT_EQ(Appeler("SetNomExpediteur", {{"ANomExpediteur", "x"}}), json({{"retour", nullptr}}));
  EXPECT_EQ(Appeler("GetNomExpediteur"), json({{"retour", nullptr}}));
  EXPECT_EQ(Appeler("GetAdresseExpediteurParApi"), json({{"retour", nullptr}}));
  EXPECT_EQ(Appeler("GetActivationNotificationsMail"), json({{"retour", false}}));
  EXPECT_EQ(Appeler("ConfigurerRecuperationStatutEnvoiEmails",
                    {{"ADecalageEnSecondes", 5}, {"APeriodeTacheRecuperationEnMinutes", 3}}),
            json({{"retour", nullptr}}));
  EXPECT_EQ(Appeler("RecupererStatutEnvoiEmails"), json({{"retour", nullptr}}));
}

TEST_F(SWParametresMessagerie, ABatchsOutcomeIsAnsweredOnceThenNothing) {
  // XML parsing turns a raw carriage return and line feed into a single line feed. Getting both
  // characters back therefore shows that the carriage return was sent escaped.
  EnvoiAsync->Resultats[u"lot-1"] = {u"Envoi d'e-mails : 2", true, u"un\r\ndeux"};
  const json appel = {{"AIdentifiantEnvoiMail", "lot-1"}};
  EXPECT_EQ(Appeler("RecupererResultatEnvoiEmail", appel),
            json({{"retour", {{"Rapport", "Envoi d'e-mails : 2"}, {"AuMoinsUnEchec", true}, {"DetailsEchec", "un\r\ndeux"}}}}));
  // No outcome: an absent result, which zeep reads as a record of nothing.
  const json rien = {{"retour", {{"Rapport", nullptr}, {"AuMoinsUnEchec", nullptr}, {"DetailsEchec", nullptr}}}};
  // The sender throws for lot-1, now consumed, and returns false for en-cours. The service gives
  // the same empty record for both, so a caller cannot tell a finished batch from a running one.
  EXPECT_EQ(Appeler("RecupererResultatEnvoiEmail", appel), rien);
  EXPECT_EQ(Appeler("RecupererResultatEnvoiEmail", {{"AIdentifiantEnvoiMail", "en-cours"}}), rien);
}

TEST(SWParametresMessagerieSansEnvoiAsync, TheOutcomeWithoutTheBackgroundSenderIsAFault) {
  TDossierTemporaireTest dossier;
  TDictionnaireExtensions extensions;
  // Only the settings store is registered. The service still accepts the dictionary, so the
  // background sender is optional until an outcome is asked for.
  extensions.AjouterExtension(IStockageParametresInternet::IID,
                              test::StockageParametresInternetDeTest(dossier.Chemin(), test::InformationControleurDeTest()));
  TComposantsServicesSoap composants;
  TSWParametresMessagerie::AffecterClassVar(extensions, composants);
  try {
    // The returned record belongs to the caller, so it is deleted in case the call comes back
    // instead of throwing.
    delete TSWParametresMessagerie::CreerAvecComposants(composants)->RecupererResultatEnvoiEmail(u"lot-1");
    ADD_FAILURE() << "no fault";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"FGestionnaireEnvoiCourriersHtmlAsync = NIL");
  }
  // The components are released before the same variable is used again. With an empty dictionary
  // the assignment itself throws, as the settings store is required.
  TSWParametresMessagerie::LibererClassVar(composants);
  TDictionnaireExtensions vide;
  EXPECT_THROW(TSWParametresMessagerie::AffecterClassVar(vide, composants), Exception);
}

TEST_F(SWParametresMessagerie, EveryOperationNeedsASuperAdministratorAndChangesNothingElse) {
  const json parametres = Parametres(2525, "secret-123");
  ASSERT_EQ(Appeler("SetParametresMessagerie", {{"AParametres", parametres}}), json({{"retour", nullptr}}));
  // Differs from the stored record by its server name, so a refused write that went through would
  // show in the last read.
  json autres = parametres;
  autres["NomServeur"] = "autre.exemple.fr";
  // Operations that answer a super administrator with an unsupported action are listed too. They
  // must give the rights fault here, so the rights are checked first.
  const std::vector<std::pair<std::string, json>> appels = {
      {"SetParametresMessagerie", {{"AParametres", autres}}},
      {"GetParametresMessagerie", json::object()},
      {"SetEnvoiServeurPossible", {{"APossible", true}}},
      {"GetEnvoiServeurPossible", json::object()},
      {"Tester", json::object()},
      {"RecupererResultatEnvoiEmail", {{"AIdentifiantEnvoiMail", "lot-1"}}},
      {"SetStockageDedieApplicatif", {{"AStockageDedieApplicatif", true}}},
      {"SetEnvoiParApi", {{"AEnvoiParApi", true}}},
      {"GetEnvoiParApi", json::object()},
      {"SetNomExpediteur", {{"ANomExpediteur", "x"}}},
      {"GetNomExpediteur", json::object()},
      {"SetAdresseExpediteurParApi", {{"AAdresseExpediteurParApi", "x@exemple.fr"}}},
      {"GetAdresseExpediteurParApi", json::object()},
      {"SetActivationNotificationsMail", {{"AActivationNotificationsMail", true}}},
      {"GetActivationNotificationsMail", json::object()},
      {"ConfigurerRecuperationStatutEnvoiEmails", {{"ADecalageEnSecondes", 1}, {"APeriodeTacheRecuperationEnMinutes", 1}}},
      {"RecupererStatutEnvoiEmails", json::object()},
  };
  // An outcome waiting to be taken: it is erased as soon as the sender is asked, so finding it at
  // the end proves that the sender was not reached.
  EnvoiAsync->Resultats[u"lot-1"] = {u"Envoi d'e-mails : 1", false, u""};
  for (const auto& [operation, arguments] : appels) {
    SCOPED_TRACE(operation);
    EXPECT_EQ(Appeler(operation, arguments, &Serveur.SessionPotentiel), test::LireJson(test::FauteZeep("Droits insuffisants")));
    // For this session any fault will do; the exact text is only required from SessionPotentiel.
    const json sansSession = Appeler(operation, arguments, &Serveur.SessionSimple);
    EXPECT_TRUE(sansSession.contains("faute"));
  }
  // Its address is not null, so Appeler sends the call without a session instead of falling back
  // on the super administrator. The fault then speaks of authentication, not of rights.
  const IPtr<ISessionUtilisateur> aucune;
  EXPECT_EQ(Appeler("GetParametresMessagerie", json::object(), &aucune),
            test::LireJson(test::FauteZeep("L'acc\xC3\xA8s est interdit aux utilisateurs non authentifi\xC3\xA9s.")));
  EXPECT_EQ(Appeler("GetParametresMessagerie"), Lus(parametres));
  EXPECT_EQ(EnvoiAsync->Resultats.size(), 1u);  // the refused call took nothing
}

}  // namespace
}  // namespace ql::test_SWParametresMessagerie
