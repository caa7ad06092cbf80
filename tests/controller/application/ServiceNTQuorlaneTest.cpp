/*
 * Checks how the controller behaves when run as a system service: the command-line switch, the
 * status texts, stop controls, repeated pending reports, dispatcher threads that hang, and the
 * start-up test hook. Each fixture test runs under a simulated "-svc" command line, with a fake
 * notifier that records the status lines and a spy that counts stop requests. A test drives the
 * frame from Demarrer through SetStatutDemarre to SetStatutArrete, then compares the recorded
 * lines with the reported state. The notifier, the process exit code and the abandoned dispatchers
 * are reached without a frame object, so what one test leaves there could reach the next.
 */
#include "controller/application/ServiceNTQuorlane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "framework/base/Chaine.h"
#include "framework/boucle/GestionArretApp.h"
#include "framework/programme/ApplicationQuorlane.h"
#include "framework/servicesnt/ImplParametresServiceNT.h"
#include "framework/systeme/LigneDeCommande.h"
#include "platform/services/GestionServicesSysteme.h"
#include "platform/services/NotificationServiceSysteme.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ServiceNTQuorlane {
namespace {

using namespace std::chrono_literals;

// Records the stop requests the service parameters forward.
class TArretEspion : public TImplemente<TObjetInterfacable, IGestionArretApp> {
 public:
  TArretEspion() : TImplemente(true) {}
  void DemanderArret(uint32_t) override { ++Demandes; }
  std::atomic<int> Demandes{0};
};

// A tick clock the test moves while the pending-status thread reads it.
class THorlogePartagee : public TImplemente<TObjetInterfacable, IHorlogeTicks> {
 public:
  THorlogePartagee() : TImplemente(true) {}
  int64_t GetTickCountMs() override { return Maintenant; }
  std::atomic<int64_t> Maintenant{1000000};
};

// Callers pass FArret by value and the copy is moved on, so the fixture keeps its own reference
// and can read the count after the frame has dropped its parameters.
IPtr<IParametresServicesNT> Parametres(IPtr<IGestionArretApp> AArret) {
  return Creer<TParametresServiceNTStd>(std::move(AArret), u"CTRLKX", u"Ctrl KX", u"", u"/opt/castellan",
                                        u"", std::vector<String>{}, TypeLoginOffusque(), TypeMotDePasseOffusque());
}

// Polls until ACondition holds (at most 10 s).
template <class F>
bool Finalement(F ACondition) {
  for (int i = 0; i < 1000; ++i) {
    if (ACondition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  // Tested once more after the last sleep, so that a condition which came true during those final
  // 10 ms still counts.
  return ACondition();
}

// rfind with position 0 can match at the very start and nowhere else, so this is a prefix test. A
// notification of several lines is one entry: "READY=1\nSTATUS=Démarré" counts once for "READY=1"
// and not at all for "STATUS=".
size_t CompterDebutant(const std::vector<std::string>& ALignes, const std::string& ADebut) {
  size_t n = 0;
  for (const std::string& ligne : ALignes) n += ligne.rfind(ADebut, 0) == 0;
  return n;
}

// The notifier is shared: the platform reports into it while the test reads the lines back through
// FNotifications. It records from SetUp on, so a test that starts the service several times sees
// the lines of every start in one growing list.
class ServiceNTQuorlane : public ::testing::Test {
 protected:
  void SetUp() override {
    FPrecedent = platform::RemplacerNotificateurServiceSysteme(FNotifications);
    // The exit code belongs to the process, not to a frame. It is cleared before and after each
    // test, because a stop with a specific reason leaves a non-zero code behind.
    SetCodeSortieProcessus(0);
  }
  void TearDown() override {
    platform::RemplacerNotificateurServiceSysteme(nullptr);
    SetCodeSortieProcessus(0);
  }

  std::shared_ptr<platform::TNotificateurServiceFactice> FNotifications =
      std::make_shared<platform::TNotificateurServiceFactice>();
  std::shared_ptr<platform::TNotificateurServiceSysteme> FPrecedent;
  IPtr<TArretEspion> FArret = Creer<TArretEspion>();
  // Makes the frame believe the service manager started it. A test that needs another command line
  // declares its own simulation, which takes over from this one while it lives.
  TSimulationLigneDeCommande FLigne{{u"castellan", u"-svc"}};
};

TEST_F(ServiceNTQuorlane, LeCommutateurSvcApresTiretOuBarreSansCasse) {
  // The switch is a whole argument after one dash or one slash, in either case and at any place
  // after the first. The lone "-svc" is false because it stands where the program's name goes, and
  // "--svc" and "-svcx" are false because the match is exact.
  const std::pair<std::vector<String>, bool> cas[] = {
      {{u"castellan", u"-svc"}, true},   {{u"castellan", u"-SVC"}, true},  {{u"castellan", u"/svc"}, true},
      {{u"castellan", u"x", u"/Svc"}, true}, {{u"castellan", u"svc"}, false}, {{u"castellan", u"--svc"}, false},
      {{u"castellan", u"-svcx"}, false}, {{u"castellan"}, false},         {{u"-svc"}, false},
  };
  for (const auto& [ligne, attendu] : cas) {
    TSimulationLigneDeCommande simulation(ligne);
    EXPECT_EQ(TServiceNTQuorlane::LigneDeCommandeDeService(), attendu) << StringVersUtf8(ligne.back());
    EXPECT_EQ(TSingletonServiceNTQuorlane::EstLance(), attendu);
  }
}

TEST_F(ServiceNTQuorlane, TextesDesEtats) {
  // The last field is the wait hint in milliseconds, reported in microseconds: 30000 gives
  // EXTEND_TIMEOUT_USEC=30000000. Without a hint the line is left out, and a state with no text,
  // such as paused, gives an empty string.
  const std::pair<TStatutServiceNT, std::string> cas[] = {
      {{SERVICE_WIN32, platform::SERVICE_START_PENDING}, "STATUS=Démarrage en cours"},
      {{SERVICE_WIN32, platform::SERVICE_RUNNING}, "READY=1\nSTATUS=Démarré"},
      {{SERVICE_WIN32, platform::SERVICE_STOP_PENDING, 0, 0, 0, 3, 30000},
       "STOPPING=1\nSTATUS=Arrêt en cours\nEXTEND_TIMEOUT_USEC=30000000"},
      {{SERVICE_WIN32, platform::SERVICE_STOP_PENDING}, "STOPPING=1\nSTATUS=Arrêt en cours"},
      {{SERVICE_WIN32, platform::SERVICE_STOPPED, 0, 0, 1000}, "STATUS=Arrêté, code de sortie 1000"},
      {{SERVICE_WIN32, platform::SERVICE_PAUSED}, ""},
  };
  for (const auto& [statut, texte] : cas) EXPECT_EQ(TexteNotificationStatutServiceNT(statut), texte);
  const std::pair<TypeRaisonArretServiceNT, uint32_t> codes[] = {
      {RA_NonSpecifiee, 0}, {RA_MiseAJour, 1000}, {RA_TropInstancesLancees, 1001},
      {RA_ServeurMemeContexteExecution, 1002}};
  for (const auto& [raison, code] : codes) EXPECT_EQ(CodeSortieRaisonArret(raison), code);
}

TEST_F(ServiceNTQuorlane, HorsDuGestionnaireDeServicesRienNEstRapporte) {
  // Replaces the fixture's "-svc" line, and is declared before the service so that it is already
  // in force when the frame is built. The status calls then do nothing, and the state stays at its
  // initial 0.
  TSimulationLigneDeCommande sansSvc({u"castellan", u"-console"});
  TServiceNTQuorlane service(Parametres(FArret), 30000);
  EXPECT_FALSE(service.EstLance());
  service.SetStatutDemarre();
  service.SetStatutArretEnCours(0);
  service.SetStatutArrete();
  EXPECT_TRUE(FNotifications->Notifications().empty());
  EXPECT_EQ(service.Statut().EtatCourant, 0u);
}

// The normal life: start pending, running, stop pending through the stop
// signal the frame's stop manager receives, stopped.
TEST_F(ServiceNTQuorlane, VieNormaleEtSignalDArret) {
  {
    TServiceNTQuorlane service(Parametres(FArret), 30000);
    service.Demarrer();
    EXPECT_EQ(service.Statut().EtatCourant, platform::SERVICE_START_PENDING);
    EXPECT_EQ(service.Statut().ControlesAcceptes, 0x101u);
    service.SetStatutDemarre();
    EXPECT_EQ(service.Statut().EtatCourant, platform::SERVICE_RUNNING);

    // Demarrer has installed the frame's own signal manager. A signal given to it must both reach
    // the stop spy through the parameters and move the state to stop pending, with no call to
    // SetStatutArretEnCours by the test.
    const IPtr<IGestionSignauxArretApp> signaux = GestionSignauxArretInstallee();
    ASSERT_TRUE(signaux);
    EXPECT_TRUE(signaux->TraiterSignal(CTRL_SHUTDOWN_EVENT));
    EXPECT_EQ(FArret->Demandes, 1);
    EXPECT_EQ(service.Statut().EtatCourant, platform::SERVICE_STOP_PENDING);
    service.SetStatutArrete();
    EXPECT_EQ(service.Statut().EtatCourant, platform::SERVICE_STOPPED);
  }
  // The frame gone, the stop signals are given back.
  EXPECT_FALSE(GestionSignauxArretInstallee());
  const std::vector<std::string> lignes = FNotifications->Notifications();
  // The stop-pending line may be repeated before the stopped one is sent, so the total can vary.
  // The first three positions and the last one are what the test can rely on.
  ASSERT_GE(lignes.size(), 4u);
  EXPECT_EQ(lignes[0], "STATUS=Démarrage en cours");
  EXPECT_EQ(lignes[1], "READY=1\nSTATUS=Démarré");
  EXPECT_EQ(lignes[2], "STOPPING=1\nSTATUS=Arrêt en cours\nEXTEND_TIMEOUT_USEC=30000000");
  EXPECT_EQ(lignes.back(), "STATUS=Arrêté, code de sortie 0");
}

TEST_F(ServiceNTQuorlane, ArretPendantLeDemarrageEtControlesNonGeres) {
  TServiceNTQuorlane service(Parametres(FArret), 30000);
  service.Demarrer();
  // Pause and continue are answered with 120, interrogate with 0; none of the three changes the
  // state or asks for a stop.
  EXPECT_EQ(service.CtrlHandler(SERVICE_CONTROL_PAUSE), 120u);
  EXPECT_EQ(service.CtrlHandler(SERVICE_CONTROL_CONTINUE), 120u);
  EXPECT_EQ(service.CtrlHandler(SERVICE_CONTROL_INTERROGATE), 0u);
  EXPECT_EQ(service.Statut().EtatCourant, platform::SERVICE_START_PENDING);
  EXPECT_EQ(FArret->Demandes, 0);

  EXPECT_EQ(service.CtrlHandler(SERVICE_CONTROL_STOP), 0u);
  EXPECT_EQ(FArret->Demandes, 1);
  TStatutServiceNT statut = service.Statut();
  EXPECT_EQ(statut.EtatCourant, platform::SERVICE_STOP_PENDING);
  // The wait hint is the 30000 given to the frame's constructor.
  EXPECT_EQ(statut.IndicationAttente, 30000u);
  // A start that completes after the stop was asked must not bring the state back to running, nor
  // send READY=1.
  service.SetStatutDemarre();
  EXPECT_EQ(service.Statut().EtatCourant, platform::SERVICE_STOP_PENDING);
  EXPECT_EQ(CompterDebutant(FNotifications->Notifications(), "READY=1"), 0u);
  // A second stop control changes nothing more but asks the stop again.
  EXPECT_EQ(service.CtrlHandler(SERVICE_CONTROL_PRESHUTDOWN), 0u);
  EXPECT_EQ(FArret->Demandes, 2);
  // Without its parameters, the frame can no longer ask the stop.
  service.ResetParametresServiceNT();
  EXPECT_EQ(service.CtrlHandler(SERVICE_CONTROL_SHUTDOWN), 0u);
  EXPECT_EQ(FArret->Demandes, 2);
}

TEST_F(ServiceNTQuorlane, LEtatEnCoursSeRepeteJusquAuDelaiMaximal) {
  const IPtr<THorlogePartagee> horloge = Creer<THorlogePartagee>();
  TDelaisServiceNT delais;
  // Reports repeat every 5 ms of real time, while the deadline is measured on the test's clock,
  // which stands still until the test moves it. The repetition can therefore be watched for as
  // long as needed without nearing the deadline.
  delais.IntervalleSignalementMs = 5;
  delais.Horloge = horloge;
  TServiceNTQuorlane service(Parametres(FArret), 30000, delais);
  service.Demarrer();
  service.SetStatutArretEnCours(0);
  ASSERT_TRUE(Finalement([&] { return CompterDebutant(FNotifications->Notifications(), "STOPPING=1") >= 4; }));

  // The clock goes from 1000000 to 1200000, where reports must still come; one millisecond later,
  // at 1200001, they must cease.
  horloge->Maintenant += 200000;  // the deadline itself still repeats
  const size_t avant = CompterDebutant(FNotifications->Notifications(), "STOPPING=1");
  ASSERT_TRUE(Finalement([&] { return CompterDebutant(FNotifications->Notifications(), "STOPPING=1") > avant; }));
  horloge->Maintenant += 1;
  // A report begun before the deadline passed may still land meanwhile.
  std::this_thread::sleep_for(200ms);
  const size_t fin = CompterDebutant(FNotifications->Notifications(), "STOPPING=1");
  // About twenty intervals of 5 ms: a repetition still running would raise the count.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(CompterDebutant(FNotifications->Notifications(), "STOPPING=1"), fin);
}

TEST_F(ServiceNTQuorlane, UnRapportEchoueArreteLaRepetition) {
  TDelaisServiceNT delais;
  delais.IntervalleSignalementMs = 5;
  TServiceNTQuorlane service(Parametres(FArret), 30000, delais);
  service.Demarrer();
  // The notifier fails before the first stop-pending report. The 50 ms cover some ten intervals,
  // enough for the failure to be met; once the notifier works again, a repetition still alive
  // would add STOPPING=1 lines during the next 100 ms.
  FNotifications->Echouer(true);
  service.SetStatutArretEnCours(10000);
  std::this_thread::sleep_for(50ms);
  FNotifications->Echouer(false);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(CompterDebutant(FNotifications->Notifications(), "STOPPING=1"), 0u);
}

// A dispatcher of the test: late, never returning, or running the system's
// steps only once released.
class TServiceDispatcheurDeTest : public TServiceNTQuorlane {
 public:
  // EnRetard never runs the service main, so Demarrer gives up waiting. SansRetour runs it first,
  // so Demarrer succeeds, then blocks. MainApresLiberation blocks first and runs it after the
  // release.
  enum class TGenre { EnRetard, SansRetour, MainApresLiberation };
  TServiceDispatcheurDeTest(IPtr<IParametresServicesNT> AParametres, TDelaisServiceNT ADelais, TGenre AGenre)
      : TServiceNTQuorlane(std::move(AParametres), 30000, std::move(ADelais)), FGenre(AGenre) {}

  // Shared between the test, the frame and the dispatcher's thread, so that a test holding a copy
  // can release the thread after the frame is destroyed.
  std::shared_ptr<TEvenementThread> Liberation = std::make_shared<TEvenementThread>(true);

 protected:
  TDispatcheurServiceNT Dispatcheur() const override {
    // The kind and the event are captured by value, and not through this: the function runs on a
    // thread that may outlive the frame, and reading FGenre or Liberation there would touch freed
    // memory.
    return [genre = FGenre, liberation = Liberation](TEtatServiceNT& AEtat) {
      if (genre == TGenre::SansRetour) AEtat.Main();
      liberation->AttendreSansFin();
      if (genre == TGenre::MainApresLiberation) {
        AEtat.Main();
        AEtat.AttendreRapportArrete();
      }
    };
  }

 private:
  const TGenre FGenre;
};

TEST_F(ServiceNTQuorlane, UnDispatcheurEnRetardFaitEchouerLeDemarrage) {
  TDelaisServiceNT delais;
  delais.AttenteDemarrageDispatcheurMs = 50;
  TServiceDispatcheurDeTest service(Parametres(FArret), delais, TServiceDispatcheurDeTest::TGenre::EnRetard);
  EXPECT_EQ(MessageLeve([&] { service.Demarrer(); }), u"Erreur d'initialisation du service.");
  // Lets the blocked dispatcher return; it would otherwise wait without end.
  service.Liberation->Signaler();
}

TEST_F(ServiceNTQuorlane, SetStatutArreteNAttendPasSansFinLeDispatcheur) {
  TDelaisServiceNT delais;
  delais.AttenteFinDispatcheurMs = 100;
  // Declared outside the block so that it survives the frame and can still release the thread.
  std::shared_ptr<TEvenementThread> liberation;
  {
    TServiceDispatcheurDeTest service(Parametres(FArret), delais, TServiceDispatcheurDeTest::TGenre::SansRetour);
    liberation = service.Liberation;
    service.Demarrer();
    const auto debut = std::chrono::steady_clock::now();
    service.SetStatutArrete();
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 3s);
    EXPECT_EQ(FNotifications->Notifications().back(), "STATUS=Arrêté, code de sortie 0");
    // Called with 0, it returns at once with the number of dispatchers still running: the one
    // SetStatutArrete gave up on after 100 ms. After the release, the call with 5000 leaves the
    // thread time to end and must find none.
    EXPECT_EQ(TServiceNTQuorlane::LibererDispatcheursAbandonnes(0), 1u);
  }
  liberation->Signaler();
  EXPECT_EQ(TServiceNTQuorlane::LibererDispatcheursAbandonnes(5000), 0u);
}

// The frame goes while its dispatcher still waits to run the service main:
// the abandoned thread then runs it and waits for the stopped report on what
// it shares with the frame, never on the freed frame.
TEST_F(ServiceNTQuorlane, AnAbandonedDispatcherRunsOnAfterItsFrameIsFreed) {
  TDelaisServiceNT delais;
  // Two short waits: one makes Demarrer fail while the dispatcher is still blocked, the other lets
  // the frame go without waiting for it.
  delais.AttenteDemarrageDispatcheurMs = 20;
  delais.AttenteFinDispatcheurMs = 20;
  std::shared_ptr<TEvenementThread> liberation;
  {
    TServiceDispatcheurDeTest service(Parametres(FArret), delais,
                                      TServiceDispatcheurDeTest::TGenre::MainApresLiberation);
    liberation = service.Liberation;
    EXPECT_EQ(MessageLeve([&] { service.Demarrer(); }), u"Erreur d'initialisation du service.");
  }
  EXPECT_EQ(TServiceNTQuorlane::LibererDispatcheursAbandonnes(0), 1u);
  liberation->Signaler();
  EXPECT_EQ(TServiceNTQuorlane::LibererDispatcheursAbandonnes(5000), 0u);
  // The late service main adds no line of its own. What remains is the start-pending line sent
  // before Demarrer failed.
  EXPECT_EQ(FNotifications->Notifications(), std::vector<std::string>{"STATUS=Démarrage en cours"});
}

// The test hook's file beside the test program, removed at the end.
class TFichierTestsLancement {
 public:
  // The path comes from the singleton itself, so the file is written where the start will look for
  // it. The temporary stream closes at the end of the statement, so the text is complete on disk
  // before Demarrer reads it.
  explicit TFichierTestsLancement(const std::string& ATexte)
      : FChemin(StringVersUtf8(TSingletonServiceNTQuorlane::CheminFichierTestsLancement())) {
    std::ofstream(FChemin) << ATexte;
  }
  // Without the removal, the next start through the singleton would find this hook again.
  ~TFichierTestsLancement() { std::remove(FChemin.c_str()); }

 private:
  std::string FChemin;
};

TEST_F(ServiceNTQuorlane, CrochetDeTestAvantEtApresLeDemarrage) {
  {
    TFichierTestsLancement crochet("[AvantDemarrage]\nDeclencherException=True\n");
    EXPECT_EQ(MessageLeve([&] { TSingletonServiceNTQuorlane::Demarrer(Parametres(FArret), 30000); }),
              u"GestionTestsLancementServiceWindows");
    // Raised before the frame exists: nothing was started.
    EXPECT_TRUE(FNotifications->Notifications().empty());
  }
  {
    TFichierTestsLancement crochet("[AvantDemarrage]\nTempsSleep=150\n");
    const auto debut = std::chrono::steady_clock::now();
    TSingletonServiceNTQuorlane::Demarrer(Parametres(FArret), 30000);
    EXPECT_GE(std::chrono::steady_clock::now() - debut, 150ms);
    TSingletonServiceNTQuorlane::SetStatutDemarre();
    // Finaliser sends the stopped report and ends this start, so that the next block can begin one
    // of its own.
    TSingletonServiceNTQuorlane::Finaliser();
    EXPECT_EQ(FNotifications->Notifications().back(), "STATUS=Arrêté, code de sortie 0");
    EXPECT_EQ(CodeSortieProcessus(), 0);
  }
  {
    TFichierTestsLancement crochet("[ApresDemarrage]\nRaisonArret=RA_MiseAJour\n");
    // An empty message means nothing was raised: a stop reason set by the hook does not make the
    // start fail, and shows up later as the exit code.
    EXPECT_EQ(MessageLeve([&] { TSingletonServiceNTQuorlane::Demarrer(Parametres(FArret), 30000); }), u"");
    TSingletonServiceNTQuorlane::Finaliser();
    EXPECT_EQ(FNotifications->Notifications().back(), "STATUS=Arrêté, code de sortie 1000");
    // A Linux exit status holds 8 bits, too few for 1000, so the process code is compared with the
    // platform's conversion while the status line shows the full 1000.
    EXPECT_EQ(CodeSortieProcessus(), platform::StatutSortieDeCodeSpecifique(1000));
    EXPECT_FALSE(GestionSignauxArretInstallee());
  }
}

}  // namespace
}  // namespace ql::test_ServiceNTQuorlane
