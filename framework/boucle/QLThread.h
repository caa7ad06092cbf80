// TQLThread: the base of the system's long-lived worker threads.
//
// A thread is created suspended and started by its owner (Start). With the
// start-up handshake, Execute calls SignalerFinInitialisation once ready and
// the owner's AttendreFinInitialisation returns then, or raises the reason the
// thread died before. The exception that ends Execute is kept for its owner
// (GetExceptionNonGeree, AttendreArret); exceptions cross threads as
// std::exception_ptr.
//
// A derived class whose Execute uses its own members stops the thread first
// thing in its destructor (ArreterEtAttendre), before those members go; the
// simplest owner holds the thread in a TThreadPossede, which does it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/boucle/I_Attente.h"

namespace ql {

QL_RESOURCESTRING(QLThread_RS_AucunMessage, u"Aucun message")

class TQLThread {
 public:
  // Keeps AReveilThreadControle (nil allowed); with AAvecInitialisation, the
  // owner may wait for the start-up handshake.
  TQLThread(IPtr<IReveilThread> AReveilThreadControle, bool AAvecInitialisation);
  virtual ~TQLThread();
  TQLThread(const TQLThread&) = delete;
  TQLThread& operator=(const TQLThread&) = delete;

  // Starts the thread (once; later calls do nothing).
  void Start();

  // Asks the thread to stop: Terminated becomes true and TerminatedSet runs.
  // From any thread.
  void Terminate();
  bool Terminated() const { return FTerminated.load(std::memory_order_acquire); }

  // From Execute: the thread is ready; its owner's AttendreFinInitialisation
  // returns.
  void SignalerFinInitialisation();

  // Waits for the start-up handshake or the end of the thread, whichever
  // comes first (the handshake when both). At the end without handshake,
  // raises the thread's exception, or "Aucun message" when it had none.
  // Raises EArgumentException for a thread created without handshake or not
  // started (the wait could never end).
  void AttendreFinInitialisation();

  // Nil while the thread runs; once it has ended, the exception that ended
  // Execute (nil when it ended normally). ADevenirProprietaire: the thread
  // forgets it. ACreerSiNecessaire: "Aucun message" when there is none.
  std::exception_ptr GetExceptionNonGeree(bool ADevenirProprietaire, bool ACreerSiNecessaire);

  // Waits for the end of the thread (a thread never started counts as ended),
  // then raises its exception, taking ownership, when there is one. On the
  // main thread, the main loop runs meanwhile, so that work the thread hands
  // to the main thread (Synchroniser) cannot lock both.
  void AttendreArret();

  // Terminate, then waits for the end without raising: what destruction does.
  // It does not run the main loop (work run there may raise), so a thread
  // that may be inside TBouclePrincipale::Synchroniser is stopped by its
  // owner with Terminate and AttendreArret first.
  void ArreterEtAttendre() noexcept;

  // Whether Execute has ended.
  bool EstTermine() const;

  // Tells the consuming thread that this thread has something for it: the
  // controller when there is one, else the wake-the-main-thread handler.
  virtual void ReveillerThreadPrincipal();

 protected:
  // The thread's work.
  virtual void Execute() = 0;
  // Runs in the thread that called Terminate: derived classes wake their own
  // waits here. The base does nothing.
  virtual void TerminatedSet() {}

  const IPtr<IReveilThread>& ReveilThreadControle() const { return FReveilThreadControle; }

 private:
  void Executer() noexcept;
  void AttendreFin();

  IPtr<IReveilThread> FReveilThreadControle;
  const bool FAvecInitialisation;
  std::atomic<bool> FTerminated{false};

  mutable std::mutex FVerrou;
  std::condition_variable FChangementEtat;
  bool FDemarre = false;
  bool FInitialise = false;  // the start-up handshake
  bool FTermine = false;     // Execute has ended
  std::exception_ptr FExceptionNonGeree;

  std::thread FThread;  // last: started once the members above exist
};

// Ownership of a thread: stops and waits for it before freeing it.
struct TLibererThread {
  void operator()(TQLThread* AThread) const noexcept;
};
template <class T>
using TThreadPossede = std::unique_ptr<T, TLibererThread>;

}  // namespace ql
