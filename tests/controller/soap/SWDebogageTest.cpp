// The SOAP port Debogage, served over HTTP on 127.0.0.1 behind the
// controller's access table and called by python3-zeep under
// administration sessions of fixture users: the exchange traces switched by
// name, the invocation journals set and dropped on the services lists of
// published interlocutors, and the stop of the controller, which needs the
// server right to stop it. The stop itself is shown on a child role serving
// the port from its application loop: the answer arrives, then the process
// ends with status 0; refused, the process runs on.
#include "controller/soap/SWDebogage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/traces/TraceSimple.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"
#include "tests/controller/soap/PetitsServicesSoapDeTest.h"

namespace ql::test_SWDebogage {
namespace {

namespace fs = std::filesystem;

const std::string kSucces = R"({"retour":null})";
const std::string kDroitsInsuffisants = test::FauteZeep("Droits insuffisants");

// The controller's interlocutors, published in the process's registry
// while this lives: the main one (roles of the controller, 128 and
// 0x200000 among them) and, connected to it, one of the sent-mail base's
// services (0x100000).
class TInterlocuteursPublies {
 public:
  TInterlocuteursPublies() {
    Registre->Publier(IPtr<IInterlocuteur>(Principal));
    Principal->AjouterInfosInterlocuteursConnectes(
        IPtr<IInterlocuteur>(BaseCourriers),
        BaseCourriers->GetInfosInterlocuteursConnectes(IPtr<IInterlocuteur>(Principal), true), false);
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
        IGestionnaireInterlocuteurs::IID, IPtr<IGestionnaireInterlocuteurs>(Registre));
  }
  ~TInterlocuteursPublies() {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IGestionnaireInterlocuteurs::IID);
    BaseCourriers->Fermer();
    Registre->FermerTout();
  }
  TInterlocuteursPublies(const TInterlocuteursPublies&) = delete;
  TInterlocuteursPublies& operator=(const TInterlocuteursPublies&) = delete;

  const IPtr<TGestionnaireInterlocuteurs> Registre = Creer<TGestionnaireInterlocuteurs>();
  const IPtr<TInterlocuteur> Principal = Creer<TInterlocuteur>(0xA000A8);
  const IPtr<TInterlocuteur> BaseCourriers = Creer<TInterlocuteur>(0x100000);
};

// The port served with a data folder of its own.
class TServeurDebogage {
 public:
  explicit TServeurDebogage(std::span<const TypeAccesOperationSoap> ATable = TableAccesSoapControleur()) {
    Serveur.Extensions.AjouterExtension(IDossierSpecial::IID, Creer<test::TDossierDonneesDeTest>(Dossier.Chemin()));
    Serveur.Extensions.AjouterExtension(IGestionSessionsUtilisateurs::IID, Serveur.Sessions.Gestion);
    Serveur.Demarrer(u"Debogage", ISWDebogage::IID, ATable);
    // A super administrator's session whose server right lacks the stop.
    SessionSansArret = Serveur.Sessions.Session(gsClientHttp, Serveur.Super);
    SessionSansArret->GetExtensions().SupprimerExtension(IDroitAdministrationServeur::IID);
    SessionSansArret->GetExtensions().AjouterExtension(IDroitAdministrationServeur::IID,
                                                       Creer<TDroitAdministrationServeur>(0b00111));
  }

  std::vector<std::string> Appeler(const IPtr<ISessionUtilisateur>& ASession, const std::string& AAppels) {
    return Serveur.AppelerZeep(u"Debogage", ASession, AAppels);
  }
  fs::path DossierJournal(const char* ANom) const { return Dossier.Chemin() / "Journaux" / ANom; }

  TDossierTemporaireTest Dossier;
  test::TPetitServiceSoapDeTest Serveur;
  IPtr<ISessionUtilisateur> SessionSansArret;
};

// The journal writer of a services list, once it has written a line.
TJournalInvocationsServices* JournalEcrit(TListeProxiesServicesInvocables& AServices) {
  auto* journal = dynamic_cast<TJournalInvocationsServices*>(AServices.FJournalInvocations.Get());
  if (journal == nullptr || journal->Traceur() == nullptr) return nullptr;
  journal->TracerInvocation(u"Service", u"Methode");
  EXPECT_TRUE(journal->Traceur()->AttendreEcriture());
  return journal;
}

TEST(SWDebogage, TracesAreSwitchedByTheirValueNameInAnyCaseAndOtherNamesChangeNothing) {
  TDossierTemporaireTest traces;
  TTraceSimple serveurTcp(kTraceEchangesServeurDebogage, Utf8VersString((traces.Chemin() / "s.traces").string()), true,
                          2, false);
  TTraceSimple clientTcp(kTraceEchangesClientDebogage, Utf8VersString((traces.Chemin() / "c.traces").string()), true,
                         2, false);
  TServeurDebogage serveur;
  EXPECT_EQ(serveur.Appeler(serveur.Serveur.SessionSuper,
                            R"([["ActiverTracesDebugTCP", {"AGenreTrace": "gt_client", "ANiveau": 2}],)"
                            R"( ["ActiverTracesDebugTCP", {"AGenreTrace": "GT_SERVEUR", "ANiveau": 1}],)"
                            R"( ["ActiverTracesDebugTCP", {"AGenreTrace": "GT_Autre", "ANiveau": 3}],)"
                            R"( ["ActiverTracesDebugTCP", {"AGenreTrace": "", "ANiveau": 3}]])"),
            std::vector<std::string>(4, kSucces));
  EXPECT_EQ(clientTcp.Niveau(), 2);
  EXPECT_EQ(serveurTcp.Niveau(), 1);
  EXPECT_EQ(serveur.Appeler(serveur.Serveur.SessionSuper,
                            R"([["ActiverTracesDebugTCP", {"AGenreTrace": "GT_Client", "ANiveau": 0}]])"),
            std::vector<std::string>{kSucces});
  EXPECT_EQ(clientTcp.Niveau(), 0);
  EXPECT_EQ(serveurTcp.Niveau(), 1);
}

TEST(SWDebogage, TheApplicationJournalIsMadeOnceKeptThenDroppedAndMadeAnew) {
  TInterlocuteursPublies interlocuteurs;
  TServeurDebogage serveur;
  TListeProxiesServicesInvocables& services = *interlocuteurs.Principal->GetServices();
  ASSERT_FALSE(services.FJournalInvocations);
  EXPECT_EQ(serveur.Appeler(serveur.Serveur.SessionSuper, R"([["ActiverJournalInvocationServicesApp", {"AActif": true}]])"),
            std::vector<std::string>{kSucces});
  const IPtr<IJournalInvocationsServices> premier = services.FJournalInvocations;
  ASSERT_NE(JournalEcrit(services), nullptr);
  EXPECT_FALSE(fs::is_empty(serveur.DossierJournal("InvocationsServicesApp")));
  EXPECT_FALSE(fs::exists(serveur.DossierJournal("InvocationsServicesBEE")));

  EXPECT_EQ(serveur.Appeler(serveur.Serveur.SessionSuper, R"([["ActiverJournalInvocationServicesApp", {"AActif": true}]])"),
            std::vector<std::string>{kSucces});
  EXPECT_EQ(services.FJournalInvocations, premier);
  EXPECT_EQ(serveur.Appeler(serveur.Serveur.SessionSuper, R"([["ActiverJournalInvocationServicesApp", {"AActif": false}]])"),
            std::vector<std::string>{kSucces});
  EXPECT_FALSE(services.FJournalInvocations);
  EXPECT_EQ(serveur.Appeler(serveur.Serveur.SessionSuper, R"([["ActiverJournalInvocationServicesApp", {"AActif": true}]])"),
            std::vector<std::string>{kSucces});
  ASSERT_TRUE(services.FJournalInvocations);
  EXPECT_NE(services.FJournalInvocations, premier);
  ASSERT_NE(JournalEcrit(services), nullptr);
  // The sent-mail base's interlocutor keeps its own.
  EXPECT_FALSE(interlocuteurs.BaseCourriers->GetServices()->FJournalInvocations);
}

TEST(SWDebogage, TheSentMailBaseJournalGoesToTheInterlocutorConnectedToTheMainOne) {
  TInterlocuteursPublies interlocuteurs;
  TServeurDebogage serveur;
  TListeProxiesServicesInvocables& services = *interlocuteurs.BaseCourriers->GetServices();
  EXPECT_EQ(serveur.Appeler(serveur.Serveur.SessionSuper, R"([["ActiverJournalInvocationServicesBEE", {"AActif": true}]])"),
            std::vector<std::string>{kSucces});
  ASSERT_NE(JournalEcrit(services), nullptr);
  EXPECT_FALSE(fs::is_empty(serveur.DossierJournal("InvocationsServicesBEE")));
  EXPECT_FALSE(interlocuteurs.Principal->GetServices()->FJournalInvocations);
  EXPECT_EQ(serveur.Appeler(serveur.Serveur.SessionSuper, R"([["ActiverJournalInvocationServicesBEE", {"AActif": false}]])"),
            std::vector<std::string>{kSucces});
  EXPECT_FALSE(services.FJournalInvocations);
}

TEST(SWDebogage, WithoutInterlocutorsTheApplicationJournalFailsAndTheSentMailOneDoesNothing) {
  TServeurDebogage serveur;
  EXPECT_EQ(serveur.Appeler(serveur.Serveur.SessionSuper,
                            R"([["ActiverJournalInvocationServicesApp", {"AActif": true}],)"
                            R"( ["ActiverJournalInvocationServicesBEE", {"AActif": true}]])"),
            (std::vector<std::string>{test::FauteZeep("Interlocuteur non trouv\xC3\xA9."), kSucces}));
  EXPECT_FALSE(fs::exists(serveur.Dossier.Chemin() / "Journaux"));
}

TEST(SWDebogage, StoppingNeedsTheServerRightToStopBeyondThePortsAccessLevel) {
  // Administrators reach the operation here: the capability its line adds
  // refuses a session without the server right.
  static constexpr TypeAccesOperationSoap kTable[] = {
      {u"Debogage", u"ArreterServeur", nasAdministrateur, TypeCapaciteAdministrationServeur::ArreterServeur}};
  TServeurDebogage serveur(kTable);
  const std::string arret = R"([["ArreterServeur", {}]])";
  EXPECT_EQ(serveur.Appeler(nullptr, arret),
            std::vector<std::string>{
                test::FauteZeep("L'acc\xC3\xA8s est interdit aux utilisateurs non authentifi\xC3\xA9s.")});
  EXPECT_EQ(serveur.Appeler(serveur.Serveur.SessionSimple, arret), std::vector<std::string>{kDroitsInsuffisants});
  EXPECT_EQ(serveur.Appeler(serveur.Serveur.SessionPotentiel, arret), std::vector<std::string>{kDroitsInsuffisants});
  EXPECT_EQ(serveur.Appeler(serveur.SessionSansArret, arret), std::vector<std::string>{kDroitsInsuffisants});
  EXPECT_FALSE(FinBoucleApplicationDemandee());
}

// The role: serves the port from the application's loop until it is
// stopped; tells the parent "<WSDL URL> <super administrator's session>
// <session without the stop>", then "ARRETE" once the loop has ended.
TEST(SWDebogageArret, DISABLED_Role) {
  test::LimiterDureeRoleEnfant(180);
  TServeurDebogage serveur;
  test::SignalerAuParent(serveur.Serveur.UrlWsdl(u"Debogage") + " " +
                         StringVersUtf8(serveur.Serveur.SessionSuper->GetIdSession().EnTexte()) + " " +
                         StringVersUtf8(serveur.SessionSansArret->GetIdSession().EnTexte()));
  ExecuterApplicationConsole();
  test::SignalerAuParent("ARRETE");
}

TEST(SWDebogageArret, TheAnswerArrivesThenTheControllerEndsAndARefusalLeavesItRunning) {
  const auto enfant = test::LancerRoleEnfant("SWDebogageArret.DISABLED_Role");
  const std::optional<std::string> ligne = test::LigneRoleEnfant(*enfant);
  ASSERT_TRUE(ligne);
  std::istringstream lecture(*ligne);
  std::string url, sessionSuper, sessionSansArret;
  lecture >> url >> sessionSuper >> sessionSansArret;
  const nlohmann::json arret = test::LireJson(R"([["ArreterServeur", {}]])");
  test::TClientZeepControleurDeTest zeep(url);
  EXPECT_EQ(zeep.AppelerSuite(arret, sessionSansArret),
            std::vector<std::string>{kDroitsInsuffisants});
  EXPECT_EQ(zeep.AppelerSuite(arret, std::string()),
            std::vector<std::string>{
                test::FauteZeep("L'acc\xC3\xA8s est interdit aux utilisateurs non authentifi\xC3\xA9s.")});
  // Nothing is expected during this short wait: the role runs on.
  EXPECT_EQ(enfant->AttendreAuPlus(1500), std::nullopt);
  EXPECT_EQ(zeep.AppelerSuite(arret, sessionSuper), std::vector<std::string>{kSucces});
  EXPECT_EQ(test::LigneRoleEnfant(*enfant), std::optional<std::string>("ARRETE"));
  EXPECT_EQ(enfant->AttendreAuPlus(60000), std::optional<int>(0));
}

}  // namespace
}  // namespace ql::test_SWDebogage
