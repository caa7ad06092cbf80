/*
 * Runs a derived class's Execute on a std::thread and hands its outcome to the owner. Start
 * launches Executer, which catches what Execute throws, stores it and marks the end; the owner's
 * waits read that state. FVerrou guards the start, handshake and end flags and the stored
 * exception, while the stop request is a separate atomic. AttendreFin keeps the main loop turning
 * when called on the main thread; ArreterEtAttendre simply blocks.
 */
#include "framework/boucle/QLThread.h"

#include <utility>

#include "framework/base/TextesBibliotheque.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/ThreadsProcessus.h"

namespace ql {

TQLThread::TQLThread(IPtr<IReveilThread> AReveilThreadControle, bool AAvecInitialisation)
    : FReveilThreadControle(std::move(AReveilThreadControle)), FAvecInitialisation(AAvecInitialisation) {}

TQLThread::~TQLThread() {
  // The derived part is already destroyed here, so Terminate reaches the base's empty
  // TerminatedSet: a wait that only the derived version wakes must be stopped earlier.
  ArreterEtAttendre();
}

void TQLThread::Start() {
  {
    std::lock_guard verrou(FVerrou);
    if (FDemarre) return;
    FDemarre = true;
  }
  FThread = std::thread([this] { Executer(); });
}

void TQLThread::Terminate() {
  // Set before TerminatedSet runs, so a wait woken by it finds Terminated already true.
  FTerminated.store(true, std::memory_order_release);
  TerminatedSet();
}

void TQLThread::SignalerFinInitialisation() {
  std::lock_guard verrou(FVerrou);
  FInitialise = true;
  FChangementEtat.notify_all();
}

void TQLThread::Executer() noexcept {
  // Registered while it runs: the assertion box freezes it.
  EnregistrerThreadProgramme();
  std::exception_ptr exception;
  try {
    Execute();
  } catch (...) {
    exception = std::current_exception();
  }
  OublierThreadProgramme();
  {
    // Exception and end flag change under one lock: whoever sees FTermine also sees the exception.
    std::lock_guard verrou(FVerrou);
    FExceptionNonGeree = std::move(exception);
    FTermine = true;
    FChangementEtat.notify_all();
  }
  // A main thread waiting for this end runs its loop meanwhile: wake it.
  TBouclePrincipale::Reveiller();
}

void TQLThread::AttendreFinInitialisation() {
  bool initialise;
  {
    std::unique_lock verrou(FVerrou);
    if (!FAvecInitialisation || !FDemarre) {
      throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
    }
    FChangementEtat.wait(verrou, [this] { return FInitialise || FTermine; });
    initialise = FInitialise;
  }
  if (initialise) return;
  // Without handshake the wait ended on FTermine, so asking for creation guarantees a non-nil
  // result, which rethrow_exception needs. FVerrou was released above because this call locks it
  // again.
  std::rethrow_exception(GetExceptionNonGeree(true, true));
}

std::exception_ptr TQLThread::GetExceptionNonGeree(bool ADevenirProprietaire, bool ACreerSiNecessaire) {
  std::lock_guard verrou(FVerrou);
  if (!FTermine) return nullptr;
  std::exception_ptr resultat = ADevenirProprietaire ? std::exchange(FExceptionNonGeree, nullptr)
                                                     : FExceptionNonGeree;
  if (!resultat && ACreerSiNecessaire) {
    resultat = std::make_exception_ptr(Exception(ChargerChaineRessource(QLThread_RS_AucunMessage)));
  }
  return resultat;
}

bool TQLThread::EstTermine() const {
  std::lock_guard verrou(FVerrou);
  return FTermine;
}

void TQLThread::AttendreFin() {
  // A thread never started or already joined has nothing to join, and a thread joining itself
  // would never return.
  if (!FThread.joinable() || FThread.get_id() == std::this_thread::get_id()) return;
  if (TBouclePrincipale::EstThreadPrincipal()) {
    // Executer wakes the loop after setting FTermine: no wake-up is lost.
    while (!EstTermine()) TBouclePrincipale::ExecuterTour(-1);
  }
  FThread.join();
}

void TQLThread::AttendreArret() {
  AttendreFin();
  if (std::exception_ptr exception = GetExceptionNonGeree(true, false)) std::rethrow_exception(exception);
}

void TQLThread::ArreterEtAttendre() noexcept {
  Terminate();
  if (!FThread.joinable() || FThread.get_id() == std::this_thread::get_id()) return;
  // Work run by the main loop meanwhile may raise; the thread must still be
  // joined before it goes, so the loop is not run from here.
  FThread.join();
}

void TQLThread::ReveillerThreadPrincipal() {
  if (FReveilThreadControle) {
    FReveilThreadControle->Reveiller(this);
  } else {
    TBouclePrincipale::ReveillerThreadPrincipal(this);
  }
}

void TLibererThread::operator()(TQLThread* AThread) const noexcept {
  if (AThread == nullptr) return;
  // Stopped before delete, while the object is whole and the derived TerminatedSet can still run.
  AThread->ArreterEtAttendre();
  delete AThread;
}

}  // namespace ql
