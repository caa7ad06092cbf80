#include "comm/transport/CommunicationBouclePrincipale.h"

#include <utility>

#include "comm/transport/SequenceurCommunication.h"
#include "framework/boucle/BouclePrincipale.h"

namespace ql {

// The receiver the request proxy pushes into.
class TCommunicationBouclePrincipale::TRecepteurRequetes final
    : public TImplemente<TObjetInterfacable, IAvecPileActionsSequenceurCommunication> {
 public:
  explicit TRecepteurRequetes(TCommunicationBouclePrincipale& ACommunication)
      : TImplemente(true), FCommunication(ACommunication) {}
  void EmpilerAction(std::unique_ptr<TActionSequenceurCommunication> AAction) override {
    FCommunication.EmpilerRequete(std::move(AAction));
  }

 private:
  TCommunicationBouclePrincipale& FCommunication;
};

TCommunicationBouclePrincipale::TCommunicationBouclePrincipale(IPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                                               IPtr<IAbonneCommunication> AAbonneCommunication,
                                                               bool AEncapsulerMessagesEnModeFlux)
    : FSequenceur(std::make_unique<TSequenceurCommunication>(TBouclePrincipale::Boucle(), std::move(APointDAttache),
                                                             AAbonneCommunication, AEncapsulerMessagesEnModeFlux)),
      FAbonneCommunication(std::move(AAbonneCommunication)),
      FProxySequenceur(std::make_unique<TProxySequenceurCommunication>(Creer<TRecepteurRequetes>(*this))) {
  FTravailRequetes = FJeton.Lier([this] { ExecuterRequetesEmpilees(); });
}

TCommunicationBouclePrincipale::~TCommunicationBouclePrincipale() {
  QL_VERIFIER_SEQUENCE(FSequence);
  FJeton.Revoquer();
  if (FDemarre && !FTermine) {
    // The loop cannot be waited for here: the channels close at once and
    // their late completions, bound to the sequencer, do nothing.
    try {
      FSequenceur->DemanderArret(true);
    } catch (...) {
      // The end below closes what is left.
    }
    Terminer(nullptr);
  }
  TPileObjetsEmpilables restantes;
  {
    platform::TPriseMutex prise(FSectionCritique);
    restantes.TransfererDepuis(FPileExterne);
  }
  while (auto requete = DepilerActionSequenceur(restantes)) requete->Annuler(*FAbonneCommunication);
  FProxySequenceur.reset();
  FSequenceur.reset();
}

void TCommunicationBouclePrincipale::Demarrer() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FDemarre) return;
  FDemarre = true;
  try {
    FSequenceur->Initialiser();
  } catch (...) {
    Terminer(std::current_exception());
    return;
  }
  FSequenceur->Servir([this](std::exception_ptr AErreur) { Terminer(std::move(AErreur)); });
  // Requests other threads made meanwhile.
  ExecuterRequetesEmpilees();
}

bool TCommunicationBouclePrincipale::EstTermine() const {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FTermine;
}

void TCommunicationBouclePrincipale::AttendreArret() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (std::exception_ptr erreur = std::exchange(FErreur, nullptr)) std::rethrow_exception(erreur);
}

void TCommunicationBouclePrincipale::EmpilerRequete(std::unique_ptr<TActionSequenceurCommunication> AAction) {
  if (TBouclePrincipale::EstThreadPrincipal()) {
    QL_VERIFIER_SEQUENCE(FSequence);
    if (FSequenceur->EnService()) {
      AAction->Executer(*FSequenceur);
      // What the request started or ended may end the service.
      FSequenceur->Avancer();
      return;
    }
  }
  bool etaitVide;
  {
    platform::TPriseMutex prise(FSectionCritique);
    etaitVide = FPileExterne.EstVide();
    FPileExterne.Empiler(std::move(AAction));
  }
  // Kept for the end when the service does not run; from another thread,
  // one post for the batch.
  if (etaitVide && !TBouclePrincipale::EstThreadPrincipal()) TBouclePrincipale::Poster(FTravailRequetes);
}

void TCommunicationBouclePrincipale::ExecuterRequetesEmpilees() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FSequenceur->EnService()) return;
  TPileObjetsEmpilables requetes;
  {
    platform::TPriseMutex prise(FSectionCritique);
    requetes.TransfererDepuis(FPileExterne);
  }
  while (auto requete = DepilerActionSequenceur(requetes)) {
    requete->Executer(*FSequenceur);
    if (!FSequenceur->EnService()) break;
  }
  // Those left when the service ended go back, in order, for the cancel.
  if (!requetes.EstVide()) {
    platform::TPriseMutex prise(FSectionCritique);
    requetes.TransfererDepuis(FPileExterne);
    FPileExterne.TransfererDepuis(requetes);
  }
  FSequenceur->Avancer();
}

void TCommunicationBouclePrincipale::Terminer(std::exception_ptr AErreur) {
  // As a communication thread ends: the attach point finalised, the
  // deactivation told; an exception of the end replaces the one that ended
  // the service.
  try {
    FSequenceur->Finaliser();
  } catch (...) {
    AErreur = std::current_exception();
  }
  FErreur = std::move(AErreur);
  FTermine = true;
}

}  // namespace ql
