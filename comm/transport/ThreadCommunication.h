// The communication thread: runs one channel sequencer, so that all input and
// output of an attach point's channels happens on it. The main thread hands
// it requests through ProxySequenceur; they cross on a locked stack and wake
// the sequencer's loop only when the stack goes from empty to non-empty.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "comm/transport/I_AbonneCommunication.h"
#include "comm/transport/I_PointDAttacheCanauxCommunication.h"
#include "comm/transport/PileActionsSequenceurCommunication.h"
#include "framework/boucle/QLThread.h"
#include "framework/containers/ObjetEmpilable.h"

namespace ql {

class TSequenceurCommunication;

class TThreadCommunication final : public TQLThread {
 public:
  // Created suspended, AReveilThreadService waking the consumer. Raises what
  // the sequencer raises, "Impossible d'accéder aux mêmes canaux..." when
  // another thread drives the attach point.
  TThreadCommunication(IPtr<IReveilThread> AReveilThreadService, IPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                       IPtr<IAbonneCommunication> AAbonneCommunication, bool AEncapsulerMessagesEnModeFlux);
  // Stops the thread, then cancels the requests still queued: the subscriber
  // hears of each interrupted write that carried an exchange number.
  ~TThreadCommunication() override;

  // From the main thread.
  TProxySequenceurCommunication& ProxySequenceur() { return *FProxySequenceur; }

  // How many times a request woke the sequencer's loop.
  uint64_t NombreReveilsSequenceur() const { return FNombreReveilsSequenceur.load(std::memory_order_relaxed); }

 protected:
  void Execute() override;
  // Stopping an object still running forces the sequencer's stop, so that
  // its loop ends.
  void TerminatedSet() override;

 private:
  class TRecepteurRequetes;
  class TParamCommandeTraiterActions;

  void EmpilerRequete(std::unique_ptr<TActionSequenceurCommunication> AAction);
  // Moves the external stack to the end of the internal one.
  void TransfererRequetes();
  // On the sequencer's thread, when the command block completes.
  void ExecuterRequetes();

  std::unique_ptr<TSequenceurCommunication> FSequenceur;
  std::mutex FSectionCritique;
  TPileObjetsEmpilables FPileInterne;
  TPileObjetsEmpilables FPileExterne;
  std::unique_ptr<TProxySequenceurCommunication> FProxySequenceur;
  IPtr<IAbonneCommunication> FAbonneCommunication;
  std::atomic<uint64_t> FNombreReveilsSequenceur{0};
};

}  // namespace ql
