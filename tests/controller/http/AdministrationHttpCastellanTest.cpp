// The controller's administration HTTP server, started in the test process
// on 127.0.0.1 and a free port under its root, asked by curl: its routes,
// its journals, and what it signals to the operations journal and to the
// server-messages subscribers.
#include "controller/http/AdministrationHttpCastellan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "comm/administration/ImplNotifAS_MessagesServeur.h"
#include "controller/administration/AbonnesAdministrationADistance.h"
#include "controller/administration/AuxSWUrlTelechargement.h"
#include "controller/administration/NotifieurMessagesServeur.h"
#include "controller/administration/ParametresServiceWebAdmin.h"
#include "controller/application/InfosSurveillanceCastellan.h"
#include "controller/application/socle/InstallateurBlacklistageParLogin.h"
#include "controller/journaux/ListeFournisseurLogStatistiques.h"
#include "controller/parametres/GestionStatistiquesHebergement.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "comm/blacklistage/BlackListageServeurTCP.h"
#include "controller/logins/MemorisationLoginsServices.h"
#include "controller/parametres/PersistanceEmpreinteCertificats.h"
#include "controller/soap/SWActivationFonctionnalite.h"
#include "controller/soap/SWSurveillanceCastellan.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "security/blacklistage/BlacklistageParLogin.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/VerdictXmllint.h"
#include "tests/controller/http/PortOccupeDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/messagerie/GestionEnvoiMailDeTest.h"
#include "tests/controller/messagerie/StockageParametresInternetDeTest.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"
#include "web/http/ActivationFonctionnalite.h"

namespace ql::test_AdministrationHttpCastellan {
namespace {

// Runs a real server on the port the bench holds and drives it over HTTP. The fixture owns the
// collaborators, which CreerServeur packs into a stopped server; a test then starts it, sends
// requests through FBanc and compares the reply. Failures are observed through two shared
// recorders, FJournal and Messages, which the server fills through the objects it was given. Tests
// that read journal files close and release the server first, then scan the folder. Settings must
// be in place before CreerServeur is called, since it hands the components over at that point.
constexpr char kRacine[] = "/kx/administration/controleur";

// Whether xmllint reads the file as well-formed XML.
bool XmlBienForme(const std::filesystem::path& AFichier) {
  // The output is read to its end before the wait, because a child blocked on a full pipe would
  // never exit. Only the exit status counts: xmllint gives 0 for a document it could parse.
  platform::TProcessusEnfant xmllint("/usr/bin/xmllint", {"xmllint", "--noout", AFichier.string()}, true);
  while (xmllint.LireLigne()) {
  }
  return xmllint.Attendre() == 0;
}

// Binary mode keeps the bytes as written, so a search for "\r\n" in a journal sees both
// characters. A file that cannot be opened yields an empty string.
std::string LireFichier(const std::filesystem::path& AFichier) {
  std::ifstream lecture(AFichier, std::ios::binary);
  return {std::istreambuf_iterator<char>(lecture), std::istreambuf_iterator<char>()};
}

// Members are initialised in the order they are declared, and several read earlier ones, so moving
// a declaration can make an initialiser use an object that does not exist yet.
class AdministrationHttpCastellan : public ::testing::Test {
 protected:
  AdministrationHttpCastellan() {
    FBanc.ReserverUrl(Url("/"));
    FParametres->SetAdministrable(1);
    // The server gets its port from these settings, so it listens where FBanc.Url sends the
    // requests. No test passes a port to CreerServeur.
    FParametres->SetPortTcp(FBanc.Port());
    // The subscriber receives the message first and the title second, and the pair is stored the
    // other way round. Tests therefore read the title in first and the message in second.
    FNotifieur->GetInvocateur()->AjouterAbonne(IPtr<IInterface>(Creer<TAbonneNotificationsMessageServeur>(
        [this](const String& AMessage, const String& ATitre, bool) { Messages.emplace_back(ATitre, AMessage); })));
  }
  // Closing in the destructor's body happens while every member still exists. Messages is declared
  // last and so destroyed first, and a notification sent during a later shutdown would write into
  // a dead vector through the captured this.
  ~AdministrationHttpCastellan() override {
    if (FServeur) FServeur->Fermer();
  }

  // The URL of APath under the server's root.
  std::string Url(const std::string& AChemin) const { return FBanc.Url(std::string(kRacine) + AChemin); }
  // The path has no final separator; CreerServeur adds it when it passes the folder on. The
  // server's files are then found in a WebAdminControleur folder below this one.
  std::filesystem::path DossierJournaux() const { return FBanc.Dossier() / "Journaux" / "Controleur" / "Console"; }

  // Makes the server (stopped) over the bench's settings and folders.
  TAdministrationHttpCastellan& CreerServeur(String AFichierProjetTests = {}) {
    TypeExtensionsAdministrationADistanceHttp extensions;
    extensions.FPersistanceParametresApplicatif = FPersistance;
    extensions.FJournalAdmin = FJournal;
    extensions.FGestionParametresServiceWebAdmin = FParametres;
    extensions.FListeFournisseursLog = FFournisseursLog;
    // What the SOAP services require.
    extensions.FInformationApplication = FSessions.Information;
    extensions.FGestionSessionsUtilisateurs = FSessions.Gestion;
    extensions.FGestionNetBaseUtilisateurs = FSessions.GestionBase;
    extensions.FListePersistanceParametresApplicatif = FPersistances;
    extensions.FDossierSpecial = Creer<test::TDossierDonneesDeTest>(FBanc.Dossier());
    extensions.FPersistanceEmpreinteCertificats = Creer<TPersistanceEmpreinteCertificats>(FPersistance);
    extensions.FInfosSurveillanceApplicatif = FSurveillance;
    TypeComposantsAdministrationHttpCastellan composants;
    composants.EnvoiMail = FMail;
    composants.StockageParametresInternet = test::StockageParametresInternetDeTest(FBanc.Chemin("internet"), FSessions.Information);
    composants.ActivationFonctionnalite = FActivation;
    composants.AuxSWUrlTelechargement = Creer<TAuxSWUrlTelechargement>();
    // The statistics settings share the persistence and the list of log providers with the
    // server's own extensions, so both see the same providers.
    composants.GestionStatistiquesHebergement = Creer<TGestionStatistiquesHebergement>(
        FPersistance, FFournisseursLog, Utf8VersString((FBanc.Dossier() / "Export").string()));
    composants.MemorisationLoginsServices = Creer<TMemorisationLoginsServices>(FPersistance);
    TParametresBlackListageServeurTCP blacklistage;
    blacklistage.GestionEvenementsLogin = Creer<TGestionEvenementsLogin>();
    composants.BlackListageServeurTCP = Creer<TBlackListageServeurTCP>(std::move(blacklistage));
    composants.BlacklistageParLogin =
        Creer<TBlacklistageParLogin>(nullptr, kEchecsAvantBlocageLogin, kDelaiAmnistieLoginMs, kDureeBlocageLoginMs);
    // FNotifieur is the notifier the constructor subscribed to, which is how the server's
    // broadcasts end up in Messages. The extensions and components are moved, so neither local may
    // be read after this call.
    FServeur = CreerAdministrationADistanceHttp<TAdministrationHttpCastellan>(
        std::move(extensions), Utf8VersString(DossierJournaux().string()) + u"/", FNotifieur,
        std::move(AFichierProjetTests), nullptr, std::move(composants), FParametresServeur);
    return *FServeur;
  }

  // Makes the server with both its journals (events and traces) on, and
  // starts it. Each failed step is fatal.
  void DemarrerServeurJournauxActifs() {
    TAdministrationHttpCastellan& serveur = CreerServeur();
    // The journals are switched on while the server is still stopped, so that they are active from
    // its first request.
    for (const char16_t* nom : {u"Evenements", u"Traces"}) {
      const IPtr<IAdministrationJournal> journal = serveur.GetListeJournaux()->GetJournal(nom);
      ASSERT_TRUE(journal) << StringVersUtf8(nom);
      journal->SetActif(true);
    }
    serveur.Demarrer();
    ASSERT_TRUE(serveur.EstActif());
  }

  // Declared first because FSurveillance is initialised from its Information, and CreerServeur
  // takes the session managers from it.
  test::TSessionsControleurDeTest FSessions;
  // Not const, unlike most of its neighbours: one test sets it to null to build a server without
  // it.
  IPtr<test::TGestionEnvoiMailDeTest> FMail = Creer<test::TGestionEnvoiMailDeTest>();
  const IPtr<TListePersistanceParametresApplicatif> FPersistances = Creer<TListePersistanceParametresApplicatif>();
  test::TBancServeurHttpGere FBanc;
  // The lambda runs during construction and reads FBanc through this, which works because FBanc is
  // declared above.
  const platform::TParametresServeurHttp FParametresServeur = [this] {
    platform::TParametresServeurHttp parametres;
    parametres.DossierConfiguration = FBanc.Chemin("confighttp");
    return parametres;
  }();
  const IPtr<IPersistanceParametresApplicatif> FPersistance = FBanc.Persistance();
  const IPtr<TParametresServiceWebAdmin> FParametres = Creer<TParametresServiceWebAdmin>(FPersistance);
  const IPtr<test::TJournalOperationsDeTest> FJournal = Creer<test::TJournalOperationsDeTest>();
  const IPtr<TNotifieurMessagesServeur> FNotifieur = Creer<TNotifieurMessagesServeur>();
  const IPtr<TListeFournisseurLogStatistiques> FFournisseursLog =
      Creer<TListeFournisseurLogStatistiques>(nullptr, nullptr, nullptr, nullptr, u"", 0);
  const IPtr<IInfosSurveillanceServeur> FSurveillance =
      Creer<TInfosSurveillanceCastellan>(FSessions.Information, nullptr, nullptr, nullptr);
  const IPtr<TActivationFonctionnalite> FActivation = Creer<TActivationFonctionnalite>();
  // Stays null until CreerServeur succeeds, and tests reset it to release the server early; the
  // destructor therefore checks it before closing.
  IPtr<TAdministrationHttpCastellan> FServeur;
  // (title, message) of each server message broadcast.
  std::vector<std::pair<String, String>> Messages;
};

TEST_F(AdministrationHttpCastellan, ItListensOnTheLoopbackUnderTheControllersRootByDefault) {
  TAdministrationHttpCastellan& serveur = CreerServeur();
  // The root is read from settings to which the fixture gave no root, so this checks the default
  // value and ties kRacine to it.
  EXPECT_EQ(FParametres->GetRacineUrl(), u"/kx/administration/controleur");
  serveur.Demarrer();
  // When the start fails, the first journal entry normally tells why, so it is printed with the
  // assertion. The test for an empty list keeps the index valid.
  ASSERT_TRUE(serveur.EstActif()) << (FJournal->Entrees.empty() ? "" : StringVersUtf8(FJournal->Entrees[0].Message));
  EXPECT_EQ(serveur.GetUrlEcoute(), Utf8VersString(Url("/")));
  // A successful start must leave both recorders empty. The tests of failures rely on this when
  // they expect exactly one entry.
  EXPECT_TRUE(FJournal->Entrees.empty());
  EXPECT_TRUE(Messages.empty());
}

// The SOAP services take their components when the server is made: the
// user management port requires the mail sending, and a server without it
// is not made.
TEST_F(AdministrationHttpCastellan, AServerWithoutTheMailSendingIsNotMade) {
  // The pointer is cleared before CreerServeur because the components are copied from the fixture
  // at that moment; clearing it later would not change the server.
  FMail = nullptr;
  try {
    CreerServeur();
    ADD_FAILURE() << "made without the mail sending";
  } catch (const Exception& e) {
    // The message must end with the identifier of the mail interface, which shows that this
    // component and not another one stopped the construction.
    EXPECT_EQ(StringVersUtf8(e.Message()), "Extension non recensée " + StringVersUtf8(IGestionEnvoiMail::IID.EnTexte()));
  }
  FMail = Creer<test::TGestionEnvoiMailDeTest>();
  // The same call succeeds once the mail object is back, so its absence alone explains the
  // exception above.
  EXPECT_TRUE(CreerServeur().GetExtensions().FGestionSessionsUtilisateurs);
}

TEST_F(AdministrationHttpCastellan, EachRouteAnswersAsPublishedAndOnlyGetHeadAndPostAreRouted) {
  TAdministrationHttpCastellan& serveur = CreerServeur();
  serveur.Demarrer();
  ASSERT_TRUE(serveur.EstActif());
  // SOAP 1.2 carries the action as a parameter of the Content-Type rather than in a header of its
  // own. The envelope's body is empty: the case only has to reach the handler, whose answer about
  // authentication comes with code 200.
  const std::vector<std::string> soap = {"-X", "POST", "-H", "Content-Type: application/soap+xml; charset=utf-8; "
                                         "action=\"urn:SvcAdminControleur-PortAPropos#GetInfosVersion\"",
                                         "--data-binary",
                                         "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body/>"
                                         "</e:Envelope>"};
  // A null DansCorps means that only the status code is checked. Arguments are added to the curl
  // command, and an empty list makes a plain GET.
  const struct {
    const char* Cas;
    std::string Chemin;
    std::vector<std::string> Arguments;
    int Code;
    const char* DansCorps;
  } cas[] = {
      {"the combined WSDL document", "/AdminControleur.wsdl", {}, 200, "AdminControleur"},
      {"the same in another case", "/ADMINcontroleur.WSDL", {}, 200, "AdminControleur"},
      {"a POST to a service's endpoint reaches the SOAP handler", "/APropos", soap, 200, "non authentifiés"},
      {"the console page", "/index.html", {}, 200, "<title>Console d'Administration du controleur</title>"},
      {"the rich client's parameters", "/ParamClient.pchp", {}, 200, nullptr},
      {"the WS-Federation download without delegation", "/download/configurationWsFed.xml", {}, 200,
       "Téléchargement impossible"},
      {"the SAML download has no handler yet", "/download/configurationSaml.xml", {}, 404, nullptr},
      {"the test harness outside debug is a missing file", "/testsMocha/index.html", {}, 404, nullptr},
      {"the upload without a session", "/uploadfichier", {"-X", "POST", "--data-binary", "x"}, 403, nullptr},
      {"a journal page without a session", "/log.html", {}, 403, nullptr},
      {"a PUT is not routed", "/AdminControleur.wsdl", {"-X", "PUT", "--data-binary", "x"}, 501, nullptr},
      {"a DELETE is not routed", "/AdminControleur.wsdl", {"-X", "DELETE"}, 501, nullptr},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    const test::TReponseCurl reponse = FBanc.Demander(Url(c.Chemin), c.Arguments);
    EXPECT_EQ(reponse.Code, c.Code) << reponse.Corps;
    if (c.DansCorps) {
      EXPECT_NE(reponse.Corps.find(c.DansCorps), std::string::npos) << reponse.Corps;
    }
  }
  // The request uses yet another mix of cases, while the address expected in the document is
  // spelled "/AdminControleur.wsdl". The published address must therefore not copy the spelling of
  // the request.
  const test::TReponseCurl wsdl = FBanc.Demander(Url("/adminControleur.wsdl"));
  const std::filesystem::path fichier = FBanc.Dossier() / "AdminControleur.wsdl";
  // The stream is a temporary, closed at the end of this statement, so the file is complete when
  // xmllint opens it.
  std::ofstream(fichier, std::ios::binary) << wsdl.Corps;
  EXPECT_TRUE(XmlBienForme(fichier)) << wsdl.Corps;
  EXPECT_NE(wsdl.Corps.find(Url("/AdminControleur.wsdl")), std::string::npos) << wsdl.Corps;

  const test::TReponseCurl racine = FBanc.Demander(FBanc.Url(kRacine));
  // Integer division accepts any redirection: 301 and 302 both give 3. The root without its final
  // slash must lead to an address that ends with one.
  EXPECT_EQ(racine.Code / 100, 3);
  EXPECT_EQ(racine.Entete("location").substr(racine.Entete("location").size() - 1), "/") << racine.Entete("location");
}

// The services' objects, as the run time makes one for a call, read what
// the server was given, from the server's own record: the monitoring object
// under its server interface, the feature switches.
TEST_F(AdministrationHttpCastellan, TheSoapServicesTakeTheServersComponents) {
  // The server is made but not started: the registry already has the services' factories once it
  // is constructed. FServeur keeps it alive for the rest of the test.
  CreerServeur();
  // Looks the service up by its interface identifier and calls its factory, so the object comes
  // from the registry and not from the fixture.
  const auto objet = [](const TGUID& AInterface) { return RegistreInvocationSoap().Chercher(AInterface)->Fabrique(); };
  IPtr<ISWSurveillanceCastellan> surveillance;
  ASSERT_TRUE(Supports<ISWSurveillanceCastellan>(objet(ISWSurveillanceCastellan::IID), surveillance));
  EXPECT_NE(surveillance->GetInformations().find(u"<VERSION>18.0.2.5</VERSION>"), String::npos);
  IPtr<ISWActivationFonctionnalite> activation;
  ASSERT_TRUE(Supports<ISWActivationFonctionnalite>(objet(ISWActivationFonctionnalite::IID), activation));
  // The switch is set through the SOAP object and read back from FActivation. It can only be seen
  // there if the service works on the very object given to CreerServeur.
  activation->SetActivation(u"ExportCSV", true);
  EXPECT_TRUE(FActivation->GetActivation(u"ExportCSV"));
}

TEST_F(AdministrationHttpCastellan, AStartOnATakenPortJournalsPublicationImpossibleAndTellsTheSubscribers) {
  // The socket takes the port written in the settings and holds it until the end of the test, so
  // the server's own attempt to listen must fail.
  const test::TPortOccupeDeTest occupe(FBanc.Port());
  // If the socket could not listen, the port might be free and the server might start, and the
  // checks below would fail for a misleading reason.
  ASSERT_TRUE(occupe.Ecoute);
  TAdministrationHttpCastellan& serveur = CreerServeur();
  serveur.Demarrer();
  // Demarrer does not throw when the port is taken; a caller learns of the failure from EstActif.
  EXPECT_FALSE(serveur.EstActif());
  ASSERT_EQ(FJournal->Entrees.size(), 1u);
  const test::TEntreeJournalOperations& entree = FJournal->Entrees[0];
  EXPECT_EQ(entree.Categories, TCategoriesJournal{u"HIST"});
  EXPECT_EQ(entree.Niveau, kStatutJournalErreur);
  EXPECT_TRUE(entree.Message.starts_with(u"Publication impossible - ")) << StringVersUtf8(entree.Message);
  // Only the presence of a cause after the prefix is required, not its wording, which depends on
  // the system.
  EXPECT_GT(entree.Message.size(), std::u16string_view(u"Publication impossible - ").size());
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].first, u"Publication impossible");
  // Both recorders must tell the same event: the title, " - " and the broadcast message, put
  // together, give the journal entry exactly.
  EXPECT_EQ(u"Publication impossible - " + Messages[0].second, entree.Message);
}

TEST_F(AdministrationHttpCastellan, AFailureOfTheServersThreadReachesSignalerThroughTheSubscriber) {
  TAdministrationHttpCastellan& serveur = CreerServeur();
  serveur.Demarrer();
  ASSERT_TRUE(serveur.EstActif());
  ASSERT_TRUE(serveur.GetAbonneServeur());
  // What the HTTP server tells its subscribers when its thread or one of
  // its queued actions ends on an exception.
  serveur.GetAbonneServeur()->TraiterErreur(u"Échec de la boucle HTTP");
  ASSERT_EQ(FJournal->Entrees.size(), 1u);
  EXPECT_EQ(FJournal->Entrees[0].Categories, TCategoriesJournal{u"HIST"});
  EXPECT_EQ(FJournal->Entrees[0].Message, u"La console d'administration s'est arretée. - Échec de la boucle HTTP");
  EXPECT_EQ(Messages,
            (std::vector<std::pair<String, String>>{
                {u"La console d'administration s'est arretée.", u"Échec de la boucle HTTP"}}));
  // Closed, the server has no subscriber left.
  serveur.Fermer();
  EXPECT_FALSE(serveur.GetAbonneServeur());
}

TEST_F(AdministrationHttpCastellan, JournalsGoUnderTheServersFolderWithoutBodiesNorTheSessionHeader) {
  ASSERT_NO_FATAL_FAILURE(DemarrerServeurJournauxActifs());
  // One provider is listed although two journals are on. The count falls back to 0 further down,
  // once the server is closed and released.
  EXPECT_EQ(FFournisseursLog->GetNombre(), 1);
  const std::string secret = "Mot-De-Passe-Tres-Secret-42";
  const std::string session = "{0C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D5E}";
  const test::TReponseCurl reponse = FBanc.Demander(
      Url("/GestionUtilisateurs"),
      {"-X", "POST", "-H", "Content-Type: application/soap+xml; charset=utf-8", "-H",
       "X-IdSessionAdministrateur: " + session, "--data-binary",
       "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><Login><MotDePasse>" + secret +
           "</MotDePasse></Login></e:Body></e:Envelope>"});
  // The code proves that the request was answered. Without it, the searches for absent text below
  // could succeed just because nothing had arrived.
  EXPECT_EQ(reponse.Code, 200);
  // The server is closed and released before the files are read, so that it no longer writes to
  // them during the scan.
  FServeur->Fermer();
  FServeur = nullptr;
  EXPECT_EQ(FFournisseursLog->GetNombre(), 0);

  const std::filesystem::path dossier = DossierJournaux() / "WebAdminControleur";
  std::vector<std::string> sousDossiers;
  for (const auto& entree : std::filesystem::directory_iterator(dossier))
    sousDossiers.push_back(entree.path().filename().string());
  // A directory iterator gives no guaranteed order, so the names are sorted before the comparison.
  std::sort(sousDossiers.begin(), sousDossiers.end());
  EXPECT_EQ(sousDossiers, (std::vector<std::string>{"Evenements", "Traces"}));
  size_t fichiers = 0;
  for (const auto& entree : std::filesystem::recursive_directory_iterator(DossierJournaux())) {
    if (!entree.is_regular_file()) continue;
    ++fichiers;
    const std::string contenu = LireFichier(entree.path());
    EXPECT_EQ(contenu.find(secret), std::string::npos) << entree.path();
    // Only the first group of the session identifier is searched, so a shortened copy or one
    // without braces is found too.
    EXPECT_EQ(contenu.find("0C1D2E3F"), std::string::npos) << entree.path() << "\n" << contenu;
  }
  // At least one file for each of the two journals is expected; with no file at all, the loop
  // above would check nothing.
  EXPECT_GE(fichiers, 2u);
  // The trace must still name the service that was called, so the journal has recorded the request
  // and only left out the sensitive parts.
  EXPECT_NE(LireFichier(*std::filesystem::directory_iterator(dossier / "Traces")).find("GestionUtilisateurs"),
            std::string::npos);
}

// Secrets passed in a query, by the request itself or by the page it comes
// from (Referer), reach neither journal, raw or URL-encoded; the trace keeps
// the other parameters as they were written and shows the masked ones.
TEST_F(AdministrationHttpCastellan, SecretQueryParametersReachNoJournalRawOrEncoded) {
  ASSERT_NO_FATAL_FAILURE(DemarrerServeurJournauxActifs());
  // The query mixes names in several cases, such as CodePin and TICKET, with values that are
  // percent-encoded and with two ordinary parameters, j and autre, which must come through
  // unchanged.
  const std::string requete =
      "j=1&password=Mot%21De%21Passe42&CodePin=918273&refresh_token=Jt-Rafraichi-77&TICKET=ST-5561-Cas"
      "&client_secret=Cs%2BSecret%2F9&autre=valeur+claire";
  // Any code other than 0 will do: the request has to be answered, whatever the answer, for the
  // journals to have something to record.
  EXPECT_NE(FBanc.Demander(Url("/Journaux/Page.html?" + requete)).Code, 0);
  EXPECT_NE(FBanc.Demander(Url("/GestionUtilisateurs"),
                           {"-X", "POST", "-H", "Content-Type: application/soap+xml; charset=utf-8", "-H",
                            "Referer: http://127.0.0.1/page?mdp=Referent%2DSecret%2D31&vue=liste", "--data-binary",
                            "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body/></e:Envelope>"})
                .Code,
            0);
  FServeur->Fermer();
  FServeur = nullptr;

  std::string traces;
  size_t fichiers = 0;
  for (const auto& entree : std::filesystem::recursive_directory_iterator(DossierJournaux())) {
    if (!entree.is_regular_file()) continue;
    ++fichiers;
    const std::string contenu = LireFichier(entree.path());
    // Encoded values are listed in both forms, for instance "Cs+Secret/9" and "Cs%2BSecret%2F9".
    // "Passe42" alone also catches a value masked only in part.
    for (const char* secret : {"Mot!De!Passe42", "Mot%21De%21Passe42", "Passe42", "918273", "Jt-Rafraichi-77",
                               "ST-5561-Cas", "Cs+Secret/9", "Cs%2BSecret%2F9", "Referent-Secret-31",
                               "Referent%2DSecret%2D31"}) {
      EXPECT_EQ(contenu.find(secret), std::string::npos) << secret << " in " << entree.path() << "\n" << contenu;
    }
    // Every file is searched for secrets, but only those lying directly in a Traces folder are
    // gathered for the checks on the masked text.
    if (entree.path().parent_path().filename() == "Traces") traces += contenu;
  }
  EXPECT_GE(fichiers, 2u);
  // Names keep their case and order, each masked value becomes "***" whatever its length, and the
  // plus sign of "valeur+claire" is not decoded.
  EXPECT_NE(traces.find("/Journaux/Page.html?j=1&password=***&CodePin=***&refresh_token=***&TICKET=***"
                        "&client_secret=***&autre=valeur+claire HTTP/1.1"),
            std::string::npos)
      << traces;
  EXPECT_NE(traces.find("http://127.0.0.1/page?mdp=***&vue=liste\r\n"), std::string::npos) << traces;
}

TEST_F(AdministrationHttpCastellan, TheTestHarnessPagesAreRoutedInDebugModeOnly) {
  // A test project of one unit-test space over the harness fixture's
  // sources.
  const std::filesystem::path declaration = FBanc.Dossier() / "testsmocha.xml";
  std::ofstream(declaration, std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<declarations><identifiant>TestsMocha</identifiant>"
         "<chemin>"
      << (DossierFixtures() / "web" / "testsmocha" / "src").string()
      << "</chemin><espace nom=\"TestMocha\" valeur=\"0\"><require>essaimocha.js</require></espace>"
         "</declarations>\n";
  const bool debug = OptionsLibrairies().debug;
  // The destructor puts the process-wide flag back even when an ASSERT leaves the test early, so
  // later tests do not inherit it.
  struct TRetablirDebug {
    bool Valeur;
    ~TRetablirDebug() { OptionsLibrairies().debug = Valeur; }
  } retablir{debug};

  // The flag is set before the server is made, and a separate server is made for each value, so
  // the outcome does not depend on when the flag is read.
  OptionsLibrairies().debug = false;
  CreerServeur(Utf8VersString(declaration.string())).Demarrer();
  ASSERT_TRUE(FServeur->EstActif());
  // The project file is supplied here as well, so these 404 answers come from the debug flag and
  // not from a missing project.
  for (const char* chemin : {"/testsmocha", "/mobile.testsmocha", "/demo.graphique", "/mobile.demo.graphique"}) {
    SCOPED_TRACE(chemin);
    EXPECT_EQ(FBanc.Demander(Url(chemin)).Code, 404);
  }
  FServeur->Fermer();
  // The first server is released before the second is made, because both listen on the same port.
  FServeur = nullptr;

  OptionsLibrairies().debug = true;
  CreerServeur(Utf8VersString(declaration.string())).Demarrer();
  ASSERT_TRUE(FServeur->EstActif());
  const test::TReponseCurl page = FBanc.Demander(Url("/TestsMocha"));
  EXPECT_EQ(page.Code, 200) << page.Corps;
  EXPECT_NE(page.Corps.find("<script>QL.estTestMocha = true;</script>"), std::string::npos) << page.Corps;
  EXPECT_NE(page.Corps.find("essaimocha.js\"></script>"), std::string::npos) << page.Corps;
  EXPECT_EQ(tests::RemarquesXmllintHtml(page.Corps), "") << page.Corps;
  // The route matches the page itself only: a path below it gets a 404 whose body contains nothing
  // of the harness page.
  const test::TReponseCurl dessous = FBanc.Demander(Url("/testsmocha/x"));
  EXPECT_EQ(dessous.Code, 404);
  EXPECT_EQ(dessous.Corps.find("estTestMocha"), std::string::npos) << dessous.Corps;
  // The space the project lacks.
  EXPECT_EQ(FBanc.Demander(Url("/demo.graphique")).Code, 404);
}

}  // namespace
}  // namespace ql::test_AdministrationHttpCastellan
