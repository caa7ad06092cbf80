// The thread of the network announcement over UDP: it opens the sockets,
// tells its owner it is ready (or why it failed), then runs the sequencer's
// loop until asked to stop; the sockets are closed however it ends.
#pragma once

#include <memory>

#include "comm/signalement/SequenceurSignalementUdp.h"
#include "framework/boucle/QLThread.h"

namespace ql {

class TThreadSignalementUdp : public TQLThread {
 public:
  // Created suspended, with the start-up handshake.
  explicit TThreadSignalementUdp(std::unique_ptr<TSequenceurSignalementUdp> ASequenceur);
  ~TThreadSignalementUdp() override;

  // From any thread: posts the stop command to the sequencer.
  void DemanderArret() { Terminate(); }

 protected:
  void Execute() override;
  void TerminatedSet() override;

 private:
  std::unique_ptr<TSequenceurSignalementUdp> FSequenceur;
};

}  // namespace ql
