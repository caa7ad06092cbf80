// One event loop: work posted from any thread, one-shot timers, wake-ups and
// POSIX stop signals, all run as handlers on the thread that runs the loop.
//
// The loop never runs by itself: its owner's thread calls ExecuterPrets or
// ExecuterPendant again and again (the main loop of the program, or a wait
// inside it). Those calls may nest: a handler may run the loop again, and the
// inner run serves the same queue, timers and signals.
//
// The loop belongs to the first thread that runs it or programs a timer or
// the signals on it (platform/boucle/VerificateurSequence.h: checked in the builds
// with checks); posting and waking are for any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include "platform/base/FonctionDeplacable.h"

namespace boost::asio {
class io_context;
}

namespace ql::platform {

class TBoucleEvenements {
 public:
  // Move-only: a piece of work runs once and may own what it carries.
  using TTravail = TFonctionDeplacable<void()>;
  // Identifies a programmed timer; 0 is never given.
  using TIdMinuterie = uint64_t;
  // Receives the number of the signal delivered.
  using TGestionSignal = std::function<void(int ASignal)>;

  TBoucleEvenements();
  ~TBoucleEvenements();
  TBoucleEvenements(const TBoucleEvenements&) = delete;
  TBoucleEvenements& operator=(const TBoucleEvenements&) = delete;

  // From any thread: queues ATravail to run on the loop's thread. Work posted
  // by one thread runs in the order it was posted. An exception leaving
  // ATravail leaves the ExecuterPrets/ExecuterPendant call that ran it.
  void Poster(TTravail ATravail);

  // Runs the handlers that are ready now, without waiting; returns how many
  // ran.
  size_t ExecuterPrets();

  // Runs the ready handlers; when there are none, waits for the first one
  // (posted work, a timer, a signal or a Reveiller) for at most ADelaiMaxMs
  // (negative: without limit), runs it and whatever became ready meanwhile.
  // Returns how many handlers ran (0: the delay passed with nothing to do).
  size_t ExecuterPendant(int64_t ADelaiMaxMs);

  // From any thread: makes a waiting ExecuterPendant return (or the next one
  // return at once).
  void Reveiller();

  // On the loop's thread: runs ATravail once, on the loop's thread, after
  // ADelaiMs (0 or less: as soon as the loop runs).
  TIdMinuterie ProgrammerMinuterie(int64_t ADelaiMs, TTravail ATravail);

  // On the loop's thread: cancels a timer that has not fired yet; true when
  // it was pending (its work will not run), false when it already ran, was
  // cancelled or never existed.
  bool AnnulerMinuterie(TIdMinuterie AId);

  // On the loop's thread: the number of timers programmed and neither fired
  // nor cancelled.
  size_t NombreMinuteriesEnCours() const;

  // On the loop's thread: delivers the signals listed (SIGINT and SIGTERM by
  // default) as AGestion run on the loop's thread, instead of the default
  // action that ends the process. Replaces a previous installation; a signal
  // both hold keeps being caught meanwhile. A stop signal held since the
  // program's start (SignauxArretPrecoces.h) is delivered at the first turn.
  void InstallerGestionSignaux(TGestionSignal AGestion, std::initializer_list<int> ASignaux);
  void InstallerGestionSignaux(TGestionSignal AGestion);

  // On the loop's thread: gives the signals back their default disposition.
  // Also done when the loop goes.
  void RetirerGestionSignaux();

 private:
  // The platform layers built on Boost.Asio run their own handlers on the
  // loop through it (platform/boucle/BoucleEvenementsAsio.h).
  friend boost::asio::io_context& ContexteAsio(TBoucleEvenements& ABoucle);

  struct TEtat;
  std::unique_ptr<TEtat> FEtat;
};

}  // namespace ql::platform
