// The main loop of the process: one event loop bound to the main thread, on
// which application services, timers and deferred work run.
//
// The main thread is the thread that initialised the framework (the static
// initialisation of the program). Any thread may post work to it; only the
// main thread runs the loop, programs timers and cancels them. Waits (IAttente)
// run this same loop while they wait, so a wait opened from a handler keeps
// the timers and the posted work of the outer loop running.
//
// The main-thread-only operations check their thread in the builds with
// checks (QL_VERIFIER_THREAD_PRINCIPAL).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "framework/objets/ClasseFinalisable.h"
#include "platform/boucle/BoucleEvenements.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TQLThread;

class TBouclePrincipale : public TClasseNonInstanciable {
 public:
  // Move-only: posted work runs once and may own what it carries.
  using TTravail = platform::TBoucleEvenements::TTravail;
  using TIdMinuterie = platform::TBoucleEvenements::TIdMinuterie;
  // The wake-the-main-thread handler: told that AThread (nil when unknown)
  // has something for the main thread.
  using TGestionReveil = std::function<void(TQLThread* AThread)>;

  // Whether the calling thread is the main thread.
  static bool EstThreadPrincipal();

  // From any thread: queues ATravail to run on the main thread, when the main
  // loop next runs (work of one thread runs in its posting order), and wakes
  // the loop.
  static void Poster(TTravail ATravail);

  // From any thread: runs ATravail on the main thread and waits until it has
  // run; an exception it raises is raised again in the caller. On the main
  // thread, runs it at once.
  static void Synchroniser(TTravail ATravail);

  // Main thread only: runs ATravail once after ADelaiMs, from the main loop.
  static TIdMinuterie ProgrammerMinuterie(int64_t ADelaiMs, TTravail ATravail);
  // Main thread only: cancels a pending timer; true when it had not fired.
  static bool AnnulerMinuterie(TIdMinuterie AId);

  // Main thread only: runs the work that is ready, without sleeping; returns
  // how much ran.
  static size_t ExecuterTravauxPrets();

  // Main thread only: one turn of a wait. Runs the ready work; when there is
  // none, sleeps until work arrives, a timer fires, Reveiller is called or
  // ADelaiMaxMs passes (negative: no limit). Returns how much work ran. An
  // exception raised by the work leaves this call.
  static size_t ExecuterTour(int64_t ADelaiMaxMs);

  // From any thread: ends the current (or the next) sleep of ExecuterTour.
  static void Reveiller();

  // The wake-the-main-thread handler, installed by the program's wait object
  // (nothing is installed at start). ReveillerThreadPrincipal may be called
  // from any thread; it calls the handler when one is installed. Retirer
  // returns once no call of the handler is running.
  static void InstallerGestionReveil(TGestionReveil AGestion);
  static void RetirerGestionReveil();
  static void ReveillerThreadPrincipal(TQLThread* AThread);

  // Main thread only: SIGINT and SIGTERM call AArret on the main thread (from
  // the loop) instead of ending the process; Retirer restores their default
  // disposition.
  static void InstallerArretSurSignaux(std::function<void(int ASignal)> AArret);
  static void RetirerArretSurSignaux();

  // Main thread only: whether user input is waiting for the program's
  // windows, and whether the Ctrl key is down now. Both answer false until
  // the program installs its own test (a program with windows answers from
  // them; the controller has none); installing an empty function restores
  // that answer. Long work on the main thread asks the first to stay
  // responsive.
  using TTestClavier = std::function<bool()>;
  static bool SaisieUtilisateurEnAttente();
  static bool ToucheCtrlEnfoncee();
  static void InstallerTestSaisieUtilisateurEnAttente(TTestClavier ATest);
  static void InstallerTestToucheCtrlEnfoncee(TTestClavier ATest);

  // The underlying event loop, for the platform layers that register their
  // own work on it (main thread only).
  static platform::TBoucleEvenements& Boucle();
};

}  // namespace ql

// In the builds with checks, stops the process with a message when the
// calling thread is not the main thread; nothing in the run build. For the
// objects that belong to the main thread.
#define QL_VERIFIER_THREAD_PRINCIPAL() \
  QL_VERIFIER_THREAD(::ql::TBouclePrincipale::EstThreadPrincipal(), "the main thread")
