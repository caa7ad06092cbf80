/*
 * Gives the sequencer its own thread: Execute opens the sockets, releases the waiting owner and
 * loops, while TerminatedSet turns a request to terminate into a wake of that loop.
 */
#include "comm/signalement/ThreadSignalementUdp.h"

#include <utility>

namespace ql {

TThreadSignalementUdp::TThreadSignalementUdp(std::unique_ptr<TSequenceurSignalementUdp> ASequenceur)
    : TQLThread(nullptr, true), FSequenceur(std::move(ASequenceur)) {}

TThreadSignalementUdp::~TThreadSignalementUdp() {
  // Execute uses the sequencer: the thread ends before it goes.
  ArreterEtAttendre();
}

void TThreadSignalementUdp::Execute() {
  try {
    FSequenceur->Initialiser();
    SignalerFinInitialisation();
    FSequenceur->Boucler();
  } catch (...) {
    // The sockets are closed before the failure is passed on.
    FSequenceur->Finaliser();
    throw;
  }
  FSequenceur->Finaliser();
}

void TThreadSignalementUdp::TerminatedSet() { FSequenceur->SignalerCommandes(); }

}  // namespace ql
