/*
 * Exercises the base class for long treatments run on a secondary thread, from the launch to the
 * handling of the end. The test thread blocks on a promise until the test releases it, so the
 * running state lasts as long as a check needs, while the service double records how often, on
 * which thread and with which Thread value its two end hooks run. The usual path is Lancer,
 * Liberer, AttendreFinTraitement, then an idle round or a direct Executer, which handles the end
 * on the calling thread. Liberer has to come before the wait, since Execute cannot return without
 * it.
 */
#include "framework/invocation/services/ServiceQuorlaneGestionThreadSecondaire.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "framework/boucle/BouclePrincipale.h"

namespace ql::test_ServiceQuorlaneGestionThreadSecondaire {
namespace {

// A treatment that waits for the test's go, then runs its work.
class TThreadTraitement : public TQLThread {
 public:
  // Lancer calls Start once construction is over: Execute uses FTravail and FDepart, which are
  // initialised after the base.
  explicit TThreadTraitement(std::function<void()> ATravail = [] {})
      : TQLThread(nullptr, false), FTravail(std::move(ATravail)) {}

  // Call it once per thread: a second set_value on the same promise throws std::future_error.
  void Liberer() { FDepart.set_value(); }
  void AttendreFinTraitement() const {
    while (!EstTermine()) std::this_thread::yield();
  }
  bool Fini() const { return FFini.load(); }

 protected:
  void Execute() override {
    // The promise keeps its state, so it does not matter whether Liberer runs before or after this
    // wait begins.
    FDepart.get_future().wait();
    FTravail();
    FFini.store(true);
  }

 private:
  std::function<void()> FTravail;
  std::promise<void> FDepart;
  std::atomic<bool> FFini{false};
};

// Records how the end of the treatment is handled.
class TTraitementEssai : public TServiceTraitementLongBloquantThreadSecondaire {
 public:
  explicit TTraitementEssai(bool AEchouer = false) : FEchouer(AEchouer) {}

  // Starts the thread, stores it and registers, as a subclass does.
  TThreadTraitement* Lancer(std::function<void()> ATravail = [] {}, bool AInscrire = true) {
    // The test drives the thread through this raw pointer, but Thread takes it over at the reset:
    // do not use it once the service has handled the end.
    auto* thread = new TThreadTraitement(std::move(ATravail));
    thread->Start();
    Thread.reset(thread);
    // Registration is what lets Invoquer and Arreter reach the service.
    if (AInscrire) Inscrire();
    return thread;
  }

  int32_t NombreTraitementsTermines = 0;
  int32_t NombreApres = 0;
  bool ThreadAssigneDansTraitementTermine = false;
  // Starts at true, so the false expected later can only come from the hook having run.
  bool ThreadAssigneDansApres = true;
  std::thread::id ThreadDeTraitementTermine;

 protected:
  void TraitementTermine() override {
    ++NombreTraitementsTermines;
    ThreadAssigneDansTraitementTermine = Thread != nullptr;
    ThreadDeTraitementTermine = std::this_thread::get_id();
    // Thrown last, so the records above are already complete when the failure leaves the hook.
    if (FEchouer) throw Exception(u"échec de la fin du traitement");
  }
  void ApresTraitementTermine() override {
    ++NombreApres;
    ThreadAssigneDansApres = Thread != nullptr;
  }

 private:
  bool FEchouer;
};

// Each test starts from the services' initial state, without main loop.
class ServiceTraitementLongBloquant : public ::testing::Test {
 protected:
  // The services are reached by static calls and shared by the tests, so a service left registered
  // would be served by the next test's idle round.
  void SetUp() override { TServicesApplication::Finaliser(); }
  void TearDown() override { TServicesApplication::Finaliser(); }
};

TEST_F(ServiceTraitementLongBloquant, TheEndIsHandledOnTheMainThreadAtIdleTimeOnce) {
  IPtr<TTraitementEssai> service = Creer<TTraitementEssai>();
  EXPECT_FALSE(service->GetActif());
  TThreadTraitement* thread = service->Lancer();
  EXPECT_TRUE(service->GetActif());

  // While the thread runs, the idle rounds do nothing.
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  // True here does not mean that the treatment is over: with the thread still running, Executer
  // returns true and leaves the hooks alone.
  EXPECT_TRUE(service->Executer());
  EXPECT_EQ(service->NombreTraitementsTermines, 0);
  EXPECT_TRUE(service->GetActif());

  thread->Liberer();
  thread->AttendreFinTraitement();
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(service->NombreTraitementsTermines, 1);
  EXPECT_EQ(service->ThreadDeTraitementTermine, std::this_thread::get_id());
  // The thread is still held in TraitementTermine and already gone in ApresTraitementTermine, so
  // whatever a subclass needs from it must be read in the first hook.
  EXPECT_TRUE(service->ThreadAssigneDansTraitementTermine);
  EXPECT_EQ(service->NombreApres, 1);
  EXPECT_FALSE(service->ThreadAssigneDansApres);
  EXPECT_FALSE(service->GetActif());

  // It has left the application services: later rounds do not reach it.
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(service->NombreTraitementsTermines, 1);
  EXPECT_FALSE(TServicesApplication::Enlever(service));
}

TEST_F(ServiceTraitementLongBloquant, AFailingEndStillFreesTheThreadAndSkipsTheHook) {
  IPtr<TTraitementEssai> service = Creer<TTraitementEssai>(true);
  TThreadTraitement* thread = service->Lancer();
  thread->Liberer();
  thread->AttendreFinTraitement();

  // A direct call lets the exception through, but only after the thread is released and the
  // service taken out of the application services.
  EXPECT_THROW(service->Executer(), Exception);
  EXPECT_EQ(service->NombreTraitementsTermines, 1);
  EXPECT_EQ(service->NombreApres, 0);
  EXPECT_FALSE(service->GetActif());
  EXPECT_FALSE(TServicesApplication::Enlever(service));
}

TEST_F(ServiceTraitementLongBloquant, AFailingEndIsDroppedByTheIdleRound) {
  IPtr<TTraitementEssai> service = Creer<TTraitementEssai>(true);
  TThreadTraitement* thread = service->Lancer();
  thread->Liberer();
  thread->AttendreFinTraitement();

  // The same failure reached through Invoquer is absorbed there, so one failing service does not
  // break the idle round.
  EXPECT_NO_THROW(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(service->NombreTraitementsTermines, 1);
  EXPECT_FALSE(service->GetActif());
  // Left after the failure: it may run again.
  EXPECT_TRUE(service->Entrer());
}

TEST_F(ServiceTraitementLongBloquant, StoppingTheServicesWaitsForTheThreadWithoutEndingTheTreatment) {
  IPtr<TTraitementEssai> sansThread = Creer<TTraitementEssai>();
  // With no thread launched there is nothing to wait for, and deactivating does not count as an
  // end of treatment.
  sansThread->SetActif(false);
  EXPECT_FALSE(sansThread->GetActif());
  EXPECT_EQ(sansThread->NombreTraitementsTermines, 0);

  // The treatment hands work to the main thread before it ends: the wait
  // must keep the main loop running or both would lock.
  std::thread::id threadDuTravailSynchronise;
  IPtr<TTraitementEssai> service = Creer<TTraitementEssai>();
  TThreadTraitement* thread = service->Lancer([&] {
    TBouclePrincipale::Synchroniser([&] { threadDuTravailSynchronise = std::this_thread::get_id(); });
  });
  thread->Liberer();
  // AttendreFinTraitement would only spin here and leave the secondary thread stuck in
  // Synchroniser; Arreter waits and runs the synchronised work on this thread.
  TServicesApplication::Arreter(dsiIdle);

  EXPECT_EQ(threadDuTravailSynchronise, std::this_thread::get_id());
  EXPECT_FALSE(service->GetActif());
  EXPECT_EQ(service->NombreTraitementsTermines, 0);
  EXPECT_EQ(service->NombreApres, 0);
}

TEST_F(ServiceTraitementLongBloquant, EnteringIsNotReentrant) {
  IPtr<TTraitementEssai> service = Creer<TTraitementEssai>();
  EXPECT_TRUE(service->Entrer());
  // The refused entry takes no hold of its own, so the single Sortir below is enough to open the
  // service again.
  EXPECT_FALSE(service->Entrer());
  service->Sortir();
  EXPECT_TRUE(service->Entrer());
  service->Sortir();
}

TEST_F(ServiceTraitementLongBloquant, DestructionWaitsForTheThread) {
  // Declared outside the inner block because the secondary thread writes to it until the service
  // is destroyed.
  std::atomic<bool> fini{false};
  {
    // Not registered: its last reference is this one.
    IPtr<TTraitementEssai> service = Creer<TTraitementEssai>();
    TThreadTraitement* thread = service->Lancer(
        [&] {
          std::this_thread::yield();
          fini.store(true);
        },
        false);
    // The block ends right after the release, so only a destructor that waits for Execute
    // guarantees the flag checked below.
    thread->Liberer();
  }
  EXPECT_TRUE(fini.load());
}

}  // namespace
}  // namespace ql::test_ServiceQuorlaneGestionThreadSecondaire
