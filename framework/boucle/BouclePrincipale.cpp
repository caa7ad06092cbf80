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
// initialisation; it lives until the end of the process.
platform::TBoucleEvenements& BouclePrincipaleProcessus() {
  static platform::TBoucleEvenements boucle;
  return boucle;
}

std::mutex GVerrouGestionReveil;
TBouclePrincipale::TGestionReveil GGestionReveil;

// One call of Synchroniser: the caller waits until the main thread has run
// the work, then raises its exception if it raised one.
struct TAppelSynchronise {
  std::mutex Verrou;
  std::condition_variable Termine;
  bool EstTermine = false;
  std::exception_ptr Exception;
};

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
  std::lock_guard verrou(GVerrouGestionReveil);
  GGestionReveil = std::move(AGestion);
}

void TBouclePrincipale::RetirerGestionReveil() {
  std::lock_guard verrou(GVerrouGestionReveil);
  GGestionReveil = nullptr;
}

void TBouclePrincipale::ReveillerThreadPrincipal(TQLThread* AThread) {
  // Called under the lock, so that the wait object that installed the
  // handler cannot go while the handler runs. The handler only wakes the
  // loop: it takes no other lock.
  std::lock_guard verrou(GVerrouGestionReveil);
  if (GGestionReveil) GGestionReveil(AThread);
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

}  // namespace ql
