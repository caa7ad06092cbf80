#include "framework/boucle/BouclePrincipale.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace ql {

namespace {

// Recorded at the first call, made at the latest by the static
// initialisation of this unit (below): static initialisation runs on the
// main thread before main(), so even a call from another unit's static
// initialisation records the right thread.
std::thread::id IdThreadPrincipal() {
  static const std::thread::id id = std::this_thread::get_id();
  return id;
}
const std::thread::id GIdThreadPrincipalRetenu = IdThreadPrincipal();

// Function-local so that other units may post during their own static
// initialisation. Never destroyed: threads owned by process-wide objects may
// end during static destruction, in whatever order it runs, and every thread
// wakes the loop as it ends (TQLThread), so the loop must outlive them all.
platform::TBoucleEvenements& BouclePrincipaleProcessus() {
  static platform::TBoucleEvenements* const boucle = new platform::TBoucleEvenements;
  return *boucle;
}

// The wake-the-main-thread handler, under its lock; never destroyed either,
// as threads may call it until the process ends.
struct TGestionReveilProcessus {
  std::mutex Verrou;
  TBouclePrincipale::TGestionReveil Gestion;
};
TGestionReveilProcessus& GestionReveilProcessus() {
  static TGestionReveilProcessus* const gestion = new TGestionReveilProcessus;
  return *gestion;
}

// One call of Synchroniser: the caller waits until the main thread has run
// the work, then raises its exception if it raised one.
struct TAppelSynchronise {
  std::mutex Verrou;
  std::condition_variable Termine;
  bool EstTermine = false;
  std::exception_ptr Exception;
};

// The tests of the keyboard's state the program installed; main thread only.
struct TTestsClavierProcessus {
  TBouclePrincipale::TTestClavier SaisieEnAttente;
  TBouclePrincipale::TTestClavier CtrlEnfoncee;
};
TTestsClavierProcessus& TestsClavierProcessus() {
  static TTestsClavierProcessus tests;
  return tests;
}

}  // namespace

bool TBouclePrincipale::EstThreadPrincipal() {
  return std::this_thread::get_id() == IdThreadPrincipal();
}

void TBouclePrincipale::Poster(TTravail ATravail) {
  BouclePrincipaleProcessus().Poster(std::move(ATravail));
}

void TBouclePrincipale::Synchroniser(TTravail ATravail) {
  if (EstThreadPrincipal()) {
    ATravail();
    return;
  }
  auto appel = std::make_shared<TAppelSynchronise>();
  Poster([appel, travail = std::move(ATravail)]() mutable {
    std::exception_ptr exception;
    try {
      travail();
    } catch (...) {
      exception = std::current_exception();
    }
    std::lock_guard verrou(appel->Verrou);
    appel->Exception = exception;
    appel->EstTermine = true;
    appel->Termine.notify_all();
  });
  std::unique_lock verrou(appel->Verrou);
  appel->Termine.wait(verrou, [&] { return appel->EstTermine; });
  if (appel->Exception) std::rethrow_exception(appel->Exception);
}

TBouclePrincipale::TIdMinuterie TBouclePrincipale::ProgrammerMinuterie(int64_t ADelaiMs, TTravail ATravail) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  return BouclePrincipaleProcessus().ProgrammerMinuterie(ADelaiMs, std::move(ATravail));
}

bool TBouclePrincipale::AnnulerMinuterie(TIdMinuterie AId) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  return BouclePrincipaleProcessus().AnnulerMinuterie(AId);
}

size_t TBouclePrincipale::ExecuterTravauxPrets() {
  QL_VERIFIER_THREAD_PRINCIPAL();
  return BouclePrincipaleProcessus().ExecuterPrets();
}

size_t TBouclePrincipale::ExecuterTour(int64_t ADelaiMaxMs) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  return BouclePrincipaleProcessus().ExecuterPendant(ADelaiMaxMs);
}

void TBouclePrincipale::Reveiller() {
  BouclePrincipaleProcessus().Reveiller();
}

void TBouclePrincipale::InstallerGestionReveil(TGestionReveil AGestion) {
  TGestionReveilProcessus& gestion = GestionReveilProcessus();
  std::lock_guard verrou(gestion.Verrou);
  gestion.Gestion = std::move(AGestion);
}

void TBouclePrincipale::RetirerGestionReveil() {
  TGestionReveilProcessus& gestion = GestionReveilProcessus();
  std::lock_guard verrou(gestion.Verrou);
  gestion.Gestion = nullptr;
}

void TBouclePrincipale::ReveillerThreadPrincipal(TQLThread* AThread) {
  // Called under the lock, so that the wait object that installed the
  // handler cannot go while the handler runs. The handler only wakes the
  // loop: it takes no other lock.
  TGestionReveilProcessus& gestion = GestionReveilProcessus();
  std::lock_guard verrou(gestion.Verrou);
  if (gestion.Gestion) gestion.Gestion(AThread);
}

void TBouclePrincipale::InstallerArretSurSignaux(std::function<void(int ASignal)> AArret) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  BouclePrincipaleProcessus().InstallerGestionSignaux(std::move(AArret));
}

void TBouclePrincipale::RetirerArretSurSignaux() {
  QL_VERIFIER_THREAD_PRINCIPAL();
  BouclePrincipaleProcessus().RetirerGestionSignaux();
}

platform::TBoucleEvenements& TBouclePrincipale::Boucle() {
  QL_VERIFIER_THREAD_PRINCIPAL();
  return BouclePrincipaleProcessus();
}

bool TBouclePrincipale::SaisieUtilisateurEnAttente() {
  QL_VERIFIER_THREAD_PRINCIPAL();
  const TTestClavier& test = TestsClavierProcessus().SaisieEnAttente;
  return test && test();
}

bool TBouclePrincipale::ToucheCtrlEnfoncee() {
  QL_VERIFIER_THREAD_PRINCIPAL();
  const TTestClavier& test = TestsClavierProcessus().CtrlEnfoncee;
  return test && test();
}

void TBouclePrincipale::InstallerTestSaisieUtilisateurEnAttente(TTestClavier ATest) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  TestsClavierProcessus().SaisieEnAttente = std::move(ATest);
}

void TBouclePrincipale::InstallerTestToucheCtrlEnfoncee(TTestClavier ATest) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  TestsClavierProcessus().CtrlEnfoncee = std::move(ATest);
}

}  // namespace ql
