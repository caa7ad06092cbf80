/*
 * Checks the application's service rounds and the loops that run them. Test services write their
 * name to a shared journal, are registered under a trigger, and a round on that trigger returns
 * whether all of them are done. The first tests call the rounds directly and compare order, result
 * and activity; the later ones run the console wait and the application loop, ended by a
 * condition, a thread, a timer or a signal. The registry is static, so the fixture resets it
 * around each test, and a test that needs an active main loop sets the flag before it registers
 * its service.
 */
#include "framework/boucle/ServicesApplication.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/QLThread.h"

namespace ql::test_ServicesApplication {
namespace {

// Has no lock: the services run on the test's thread, while the helper threads only set a flag,
// wake the loop or ask for its end.
std::vector<std::string> Journal;

// A service whose step is given by the test; it logs its name at each run.
class TServiceEssai : public TServiceQuorlaneNonReentrant {
 public:
  // A step returns true when its work is done and false when more is left; the default step is
  // done at once.
  TServiceEssai(std::string ANom, std::function<bool()> AEtape = [] { return true; })
      : FNom(std::move(ANom)), FEtape(std::move(AEtape)) {}
  bool Executer() override {
    // Logged before the step runs, so a step that throws leaves its name too; the tests that count
    // runs rely on it.
    Journal.push_back(FNom);
    return FEtape();
  }

 private:
  std::string FNom;
  std::function<bool()> FEtape;
};

IPtr<IServiceQuorlane> Service(std::string ANom, std::function<bool()> AEtape = [] { return true; }) {
  return Creer<TServiceEssai>(std::move(ANom), std::move(AEtape));
}

// Each test starts from the class's initial state, without main loop.
class ServicesApplication : public ::testing::Test {
 protected:
  void SetUp() override { Reinitialiser(); }
  void TearDown() override {
    // Repeats until a pass has run nothing. Work left ready by one test would otherwise run in the
    // next, where the locals it captured by reference are gone.
    while (TBouclePrincipale::ExecuterTravauxPrets() > 0) {
    }
    Reinitialiser();
  }
  static void Reinitialiser() {
    Journal.clear();
    TServicesApplication::SetBouclePrincipaleActive(false);
    TServicesApplication::Finaliser();
  }
};

TEST_F(ServicesApplication, RondeVideOuSansListesRepondVrai) {
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_FALSE(TServicesApplication::Enlever(Service("a")));
  TServicesApplication::Ajouter(Service("a"), dsiIdle, psiIndifferent, true);
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiBouclePrincApp));  // empty list: still idle here
}

TEST_F(ServicesApplication, BouclePrincipaleSansBoucleDevientIdle) {
  auto service = Service("boucle");
  EXPECT_TRUE(TServicesApplication::Ajouter(service, dsiBouclePrincApp, psiIndifferent, true));
  // Registered while no main loop is active, the service was filed under dsiIdle, so an idle round
  // runs it.
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(Journal, std::vector<std::string>{"boucle"});

  // With a main loop, the trigger stays itself.
  TServicesApplication::SetBouclePrincipaleActive(true);
  // The first service stays where it was filed: the round on dsiBouclePrincApp logs "principale"
  // alone.
  auto autre = Service("principale");
  TServicesApplication::Ajouter(autre, dsiBouclePrincApp, psiIndifferent, true);
  Journal.clear();
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  EXPECT_EQ(Journal, std::vector<std::string>{"principale"});
}

TEST_F(ServicesApplication, OrdreDesPrioritesEtDeplacement) {
  auto a = Service("a");
  auto b = Service("b");
  auto c = Service("c");
  // Registered in the reverse of the expected order, so that only the priority can give c, b, a.
  EXPECT_TRUE(TServicesApplication::Ajouter(a, dsiIdle, psiEnDernier, true));
  EXPECT_TRUE(TServicesApplication::Ajouter(b, dsiIdle, psiIndifferent, true));
  EXPECT_TRUE(TServicesApplication::Ajouter(c, dsiIdle, psiEnPremier, true));
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(Journal, (std::vector<std::string>{"c", "b", "a"}));

  // Moved, not duplicated.
  EXPECT_FALSE(TServicesApplication::Ajouter(a, dsiIdle, psiEnPremier, true));
  Journal.clear();
  TServicesApplication::Invoquer(dsiIdle);
  // Within one priority the earlier arrival stays ahead: a joins c among the first ones, but
  // behind it, and b follows.
  EXPECT_EQ(Journal, (std::vector<std::string>{"c", "a", "b"}));

  EXPECT_TRUE(TServicesApplication::Enlever(a));
  // Enlever tells whether the service was registered, so removing it again returns false without
  // failing.
  EXPECT_FALSE(TServicesApplication::Enlever(a));
}

TEST_F(ServicesApplication, ServiceInactifSauteEtActivation) {
  auto service = Service("s");
  TServicesApplication::Ajouter(service, dsiIdle, psiIndifferent, false);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_TRUE(Journal.empty());
  // Activation acts on the service itself; it kept its place in the list and needs no new Ajouter.
  service->SetActif(true);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(Journal, std::vector<std::string>{"s"});
}

struct CasRonde {
  const char* Nom;
  std::vector<std::function<bool()>> Etapes;
  // False as soon as one step returned false; a step that threw does not count against it.
  bool Resultat;
};

class ServicesApplicationRonde : public ServicesApplication, public ::testing::WithParamInterface<CasRonde> {};

// A failing service counts as neither done nor pending, and the services
// after it still run.
TEST_P(ServicesApplicationRonde, ResultatDeLaRonde) {
  const CasRonde& cas = GetParam();
  for (size_t i = 0; i < cas.Etapes.size(); ++i) {
    TServicesApplication::Ajouter(Service(std::to_string(i), cas.Etapes[i]), dsiIdle, psiIndifferent, true);
  }
  EXPECT_EQ(TServicesApplication::Invoquer(dsiIdle), cas.Resultat);
  // The round does not stop at the first pending or failing step: {Fait, EnCours, Fait} must log
  // three names.
  EXPECT_EQ(Journal.size(), cas.Etapes.size());
}

const auto Fait = [] { return true; };
const auto EnCours = [] { return false; };
// EListError is caught by the round. The return type is written out because a body that only
// throws would deduce void, which does not convert to std::function<bool()>.
const auto Echoue = []() -> bool { throw EListError(u"panne"); };

INSTANTIATE_TEST_SUITE_P(
    Cas, ServicesApplicationRonde,
    ::testing::Values(CasRonde{"ToutFait", {Fait, Fait}, true}, CasRonde{"UnEnCours", {Fait, EnCours, Fait}, false},
                      CasRonde{"EchecPuisFait", {Echoue, Fait}, true},
                      CasRonde{"EchecPuisEnCours", {Echoue, EnCours}, false},
                      CasRonde{"SeulEchec", {Echoue}, true}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST_F(ServicesApplication, ExceptionHorsBibliothequeSePropageEtLibereLeService) {
  bool echouer = true;
  auto service = Service("s", [&]() -> bool {
    if (echouer) throw std::runtime_error("hors bibliothèque");
    return true;
  });
  TServicesApplication::Ajouter(service, dsiIdle, psiIndifferent, true);
  EXPECT_THROW(TServicesApplication::Invoquer(dsiIdle), std::runtime_error);
  // The step reads this flag by reference, so the same registered service succeeds in the second
  // round. Had the exception left it marked as entered, that round would skip it and the journal
  // would hold one name, not two.
  echouer = false;
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(Journal.size(), 2u);  // Sortir ran: entered again
}

// A service whose step opens a nested round is skipped by the inner round,
// while the others run there.
TEST_F(ServicesApplication, ReentreeSauteeParLaRondeImbriquee) {
  int profondeur = 0;
  auto imbriquant = Service("imbriquant", [&] {
    ++profondeur;
    // Only the first entry opens a nested round, so a failure to skip the service would show as a
    // depth of 2 instead of recursing without end.
    if (profondeur == 1) TServicesApplication::Invoquer(dsiIdle);
    return true;
  });
  TServicesApplication::Ajouter(imbriquant, dsiIdle, psiEnPremier, true);
  TServicesApplication::Ajouter(Service("autre"), dsiIdle, psiEnDernier, true);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(profondeur, 1);
  // The inner round skips "imbriquant" and logs "autre"; the outer round then goes on and logs
  // "autre" again.
  EXPECT_EQ(Journal, (std::vector<std::string>{"imbriquant", "autre", "autre"}));
}

TEST_F(ServicesApplication, ArreterDesactiveVideEtRefuseLesAjouts) {
  auto service = Service("s");
  TServicesApplication::Ajouter(service, dsiIdle, psiIndifferent, true);
  TServicesApplication::Arreter(dsiIdle);
  EXPECT_TRUE(TServicesApplication::GetArretEnCours(dsiIdle));
  EXPECT_FALSE(TServicesApplication::GetArretEnCours(dsiBouclePrincApp));
  EXPECT_FALSE(service->GetActif());
  // False because the stop emptied the list.
  EXPECT_FALSE(TServicesApplication::Enlever(service));
  try {
    TServicesApplication::Ajouter(service, dsiIdle, psiIndifferent, true);
    FAIL() << "added after the stop";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Arrêt de l'application en cours...");
  }
  // The check uses the trigger as given: dsiBouclePrincApp is not stopped,
  // even though it means dsiIdle here.
  EXPECT_TRUE(TServicesApplication::Ajouter(service, dsiBouclePrincApp, psiIndifferent, true));
}

TEST_F(ServicesApplication, ConditionBouclePrincipale) {
  TServicesApplication::SetBouclePrincipaleActive(true);
  // The first round brings it to 1, still pending, so the condition is reached; the second brings
  // it to 0 and the condition is not. The call before them must leave it at 2.
  int restant = 2;
  TServicesApplication::Ajouter(Service("s", [&] { return --restant <= 0; }), dsiBouclePrincApp, psiIndifferent, true);
  auto condition = CreerConditionAttenteBouclePrincipale();
  EXPECT_FALSE(condition->EstAtteinte(true, false));  // not after processing: no round
  EXPECT_TRUE(Journal.empty());
  EXPECT_TRUE(condition->EstAtteinte(false, true));   // more to do
  EXPECT_FALSE(condition->EstAtteinte(false, true));  // all done: the loop may sleep
}

// A condition reached when its flag is set.
class TConditionDrapeau : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  explicit TConditionDrapeau(std::atomic<bool>& ADrapeau) : TImplemente(true), FDrapeau(ADrapeau) {}
  bool EstAtteinte(bool, bool) override { return FDrapeau.load(); }

 private:
  // Held by reference: the flag must outlive the condition.
  std::atomic<bool>& FDrapeau;
};

class TThreadReveilleur : public TQLThread {
 public:
  explicit TThreadReveilleur(std::atomic<bool>& APret) : TQLThread(nullptr, false), FPret(APret) {}
  // Waits here, while Execute and FPret of this class still exist for the running thread.
  ~TThreadReveilleur() override { ArreterEtAttendre(); }

 protected:
  void Execute() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Set before the wake-up: a loop woken first could find the flag still false and, with no
    // periodic wake-up, sleep on.
    FPret = true;
    ReveillerThreadPrincipal();
  }

 private:
  std::atomic<bool>& FPret;
};

// The console wait runs the idle services, is woken by a thread's
// ReveillerThreadPrincipal and stops the idle services when it goes.
TEST_F(ServicesApplication, AttenteApplicationConsole) {
  // Two pending rounds, then done at the third, hence at least three journal entries.
  int restant = 3;
  auto service = Service("idle", [&] { return --restant <= 0; });
  TServicesApplication::Ajouter(service, dsiIdle, psiIndifferent, true);
  std::atomic<bool> pret{false};
  {
    IPtr<IAttente> attente = Creer<TAttenteApplicationConsole>();
    // Declared after the wait, so destroyed before it: the thread has ended when the wait removes
    // its handler.
    TThreadPossede<TThreadReveilleur> thread(new TThreadReveilleur(pret));
    thread->Start();
    attente->Attendre(Creer<TConditionDrapeau>(pret), 0);  // no periodic wake-up
    thread->AttendreArret();
    EXPECT_GE(Journal.size(), 3u);
  }
  EXPECT_TRUE(TServicesApplication::GetArretEnCours(dsiIdle));
  EXPECT_FALSE(service->GetActif());
  // The handler went with it.
  std::atomic<bool> ignore{false};
  // This thread object is never started; the call is made directly from the test's thread.
  TThreadReveilleur(ignore).ReveillerThreadPrincipal();
}

TEST_F(ServicesApplication, BoucleApplicationJusquALaDemandeDeFin) {
  int restant = 5;
  bool activePendant = false;
  auto service = Service("principale", [&] {
    activePendant = TServicesApplication::GetBouclePrincipaleActive();
    return --restant <= 0;
  });
  // The flag is up only for the registration, so that the service is filed under dsiBouclePrincApp
  // and not dsiIdle. It is lowered again so that activePendant shows the loop raising it itself.
  TServicesApplication::SetBouclePrincipaleActive(true);
  TServicesApplication::Ajouter(service, dsiBouclePrincApp, psiIndifferent, true);
  TServicesApplication::SetBouclePrincipaleActive(false);

  // The end is asked later, from another thread: the pending steps run
  // meanwhile without the loop sleeping (a sleep would last until the end).
  std::thread demandeur([] {
    // Leaves time for the five steps, four pending and one done, before the end is asked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    DemanderFinBoucleApplication();
  });
  ExecuterBoucleApplication();
  demandeur.join();

  EXPECT_GE(Journal.size(), 5u);
  EXPECT_TRUE(activePendant);
  EXPECT_FALSE(TServicesApplication::GetBouclePrincipaleActive());
  EXPECT_TRUE(TServicesApplication::GetArretEnCours(dsiBouclePrincApp));
  EXPECT_FALSE(service->GetActif());
  EXPECT_FALSE(FinBoucleApplicationDemandee());  // cleared for the next loop
}

TEST_F(ServicesApplication, ExceptionHandlerKeepsTheLoopGoing) {
  std::vector<std::string> recues;
  const TGestionnaireExceptionBoucle avant = SetGestionnaireExceptionBoucle([&](std::exception_ptr AException) {
    try {
      std::rethrow_exception(AException);
    } catch (const std::exception& e) {
      recues.push_back(e.what());
    }
  });
  EXPECT_FALSE(avant);
  TBouclePrincipale::ProgrammerMinuterie(1, [] { throw std::runtime_error("premier"); });
  TBouclePrincipale::ProgrammerMinuterie(5, [] { throw std::runtime_error("second"); });
  // The last timer ends the loop, after both exceptions have reached the handler.
  TBouclePrincipale::ProgrammerMinuterie(10, [] { DemanderFinBoucleApplication(); });
  ExecuterBoucleApplication();
  EXPECT_EQ(recues, (std::vector<std::string>{"premier", "second"}));
  // Returns the handler just removed, hence true. It must not stay installed, as it captures the
  // local vector.
  EXPECT_TRUE(SetGestionnaireExceptionBoucle({}));

  // Without a handler the exception leaves the loop.
  TBouclePrincipale::ProgrammerMinuterie(1, [] { throw std::runtime_error("sans"); });
  EXPECT_THROW(ExecuterBoucleApplication(), std::runtime_error);
  EXPECT_FALSE(FinBoucleApplicationDemandee());
}

// SIGINT and SIGTERM end either loop through its stop path, and get their
// default disposition back afterwards.
class ServicesApplicationSignaux : public ServicesApplication,
                                  public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(ServicesApplicationSignaux, SignalTermineLaBoucle) {
  const auto [signal, bouclePrincipale] = GetParam();
  // Raised from a timer, once the loop runs and handles the signal; under the default disposition
  // it would end the process. The init capture copies the value, since a structured binding cannot
  // be captured directly before C++20.
  TBouclePrincipale::ProgrammerMinuterie(5, [signal = signal] { std::raise(signal); });
  if (bouclePrincipale) {
    ExecuterBoucleApplication();
    EXPECT_TRUE(TServicesApplication::GetArretEnCours(dsiBouclePrincApp));
  } else {
    ExecuterApplicationConsole();
    EXPECT_TRUE(TServicesApplication::GetArretEnCours(dsiIdle));
  }
  // std::signal returns the previous disposition, which is how the test reads it.
  EXPECT_EQ(std::signal(signal, SIG_DFL), SIG_DFL);
  EXPECT_FALSE(FinBoucleApplicationDemandee());
}

// Two signals times two loops: four cases.
INSTANTIATE_TEST_SUITE_P(Arret, ServicesApplicationSignaux,
                         ::testing::Combine(::testing::Values(SIGINT, SIGTERM), ::testing::Bool()));

}  // namespace
}  // namespace ql::test_ServicesApplication
