/*
 * Carries requests from a caller's thread to a channel sequencer that runs on a thread of its own.
 * A pushed request goes onto the external stack under the lock; when the sequencer's command block
 * completes, that stack is moved to the internal one and each request runs without the lock held.
 * The sequencer is built with the object, driven by Execute, and released only after the thread
 * has stopped.
 */
#include "comm/transport/ThreadCommunication.h"

#include <utility>

#include "comm/transport/SequenceurCommunication.h"

namespace ql {

namespace {

// The sequencer with the command block handed over by its thread.
class TSequenceurThreadCommunication final : public TSequenceurCommunication {
 public:
  using TSequenceurCommunication::TSequenceurCommunication;
  using TSequenceurOperationsOverlapped::SetParamCommandes;
};

}  // namespace

// The receiver the request proxy pushes into: the thread's external stack.
class TThreadCommunication::TRecepteurRequetes final
    : public TImplemente<TObjetInterfacable, IAvecPileActionsSequenceurCommunication> {
 public:
  explicit TRecepteurRequetes(TThreadCommunication& AThread) : TImplemente(true), FThread(AThread) {}
  void EmpilerAction(std::unique_ptr<TActionSequenceurCommunication> AAction) override {
    FThread.EmpilerRequete(std::move(AAction));
  }

 private:
  TThreadCommunication& FThread;
};

// Completes on each wake-up of the loop and on its idle ticks.
class TThreadCommunication::TParamCommandeTraiterActions final : public TParamOperationOverlapped {
 public:
  explicit TParamCommandeTraiterActions(TThreadCommunication& AThread) : FThread(AThread) {}
  void Terminer(int32_t, uint32_t) override { FThread.ExecuterRequetes(); }

 private:
  TThreadCommunication& FThread;
};

TThreadCommunication::TThreadCommunication(IPtr<IReveilThread> AReveilThreadService,
                                           IPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                           IPtr<IAbonneCommunication> AAbonneCommunication,
                                           bool AEncapsulerMessagesEnModeFlux)
    : TQLThread(std::move(AReveilThreadService), false), FAbonneCommunication(AAbonneCommunication) {
  // The subscriber can be moved here because the initializer list copied it first; the destructor
  // needs that copy.
  auto sequenceur = std::make_unique<TSequenceurThreadCommunication>(
      std::move(APointDAttache), std::move(AAbonneCommunication), AEncapsulerMessagesEnModeFlux);
  sequenceur->SetParamCommandes(std::make_unique<TParamCommandeTraiterActions>(*this));
  FSequenceur = std::move(sequenceur);
  FProxySequenceur = std::make_unique<TProxySequenceurCommunication>(Creer<TRecepteurRequetes>(*this));
}

TThreadCommunication::~TThreadCommunication() {
  // The thread has to end first: after that the internal stack has no other user, so what is left
  // on both stacks can be cancelled from the destroying thread.
  ArreterEtAttendre();
  if (FAbonneCommunication) {
    TransfererRequetes();
    while (auto requete = DepilerActionSequenceur(FPileInterne)) requete->Annuler(*FAbonneCommunication);
  }
  FProxySequenceur.reset();
  FSequenceur->DetruireParamCommandes();
  FSequenceur.reset();
}

void TThreadCommunication::Execute() {
  try {
    FSequenceur->Initialiser();
    FSequenceur->Boucler();
  } catch (...) {
    // Finaliser also runs after a failed Initialiser, before the exception goes on.
    FSequenceur->Finaliser();
    throw;
  }
  FSequenceur->Finaliser();
}

void TThreadCommunication::TerminatedSet() { FProxySequenceur->DemanderArret(true); }

void TThreadCommunication::EmpilerRequete(std::unique_ptr<TActionSequenceurCommunication> AAction) {
  bool etaitVide;
  {
    std::lock_guard verrou(FSectionCritique);
    // Emptiness is read under the same lock as the push. With three requests pushed before the
    // loop wakes, the first finds the stack empty and signals, the other two leave with the same
    // transfer, and the wake-up count grows by 1.
    etaitVide = FPileExterne.EstVide();
    FPileExterne.Empiler(std::move(AAction));
  }
  if (etaitVide) {
    FNombreReveilsSequenceur.fetch_add(1, std::memory_order_relaxed);
    FSequenceur->SignalerCommandes();
  }
}

void TThreadCommunication::TransfererRequetes() {
  std::lock_guard verrou(FSectionCritique);
  FPileInterne.TransfererDepuis(FPileExterne);
}

void TThreadCommunication::ExecuterRequetes() {
  TransfererRequetes();
  while (auto requete = DepilerActionSequenceur(FPileInterne)) requete->Executer(*FSequenceur);
}

}  // namespace ql
