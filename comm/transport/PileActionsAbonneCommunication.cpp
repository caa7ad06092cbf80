/*
 * Carries a subscriber's notifications across threads in two halves. The proxy turns each call
 * into a heap-allocated action and gives its ownership to the receiver through EmpilerAction;
 * Executer, called later with the real subscriber, makes the same call from the stored arguments.
 * Nothing comes back to the proxy's caller, who cannot tell from the call when the subscriber is
 * reached.
 */
#include "comm/transport/PileActionsAbonneCommunication.h"

#include <utility>

namespace ql {

void TActionTraiterActivation::Executer(IAbonneCommunication& AAbonne) { AAbonne.TraiterActivation(); }

void TActionTraiterDesactivation::Executer(IAbonneCommunication& AAbonne) { AAbonne.TraiterDesactivation(); }

void TActionTraiterOuvertureCanal::Executer(IAbonneCommunication& AAbonne) {
  AAbonne.TraiterOuvertureCanal(FCanal, FNomCanal);
}

void TActionTraiterFermetureCanal::Executer(IAbonneCommunication& AAbonne) { AAbonne.TraiterFermetureCanal(FCanal); }

void TActionTraiterEnvoiDonnees::Executer(IAbonneCommunication& AAbonne) {
  AAbonne.TraiterEnvoiDonnees(FCanal, FIdEchange);
}

TActionTraiterReceptionDonnees::TActionTraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees)
    : FCanal(ACanal), FDonnees(std::move(ADonnees)) {
  // The buffer has already moved into FDonnees without a copy; clearing makes the caller's vector
  // empty whatever state the move left it in.
  ADonnees.clear();
}

void TActionTraiterReceptionDonnees::Executer(IAbonneCommunication& AAbonne) {
  // The subscriber receives the action's own vector by non-const reference and may take its bytes,
  // so an action should be executed once only.
  AAbonne.TraiterReceptionDonnees(FCanal, FDonnees);
}

void TActionTraiterErreur::Executer(IAbonneCommunication& AAbonne) {
  AAbonne.TraiterErreur(FCanal, FMessage, FGravite);
}

void TActionTraiterTrace::Executer(IAbonneCommunication& AAbonne) { AAbonne.TraiterTrace(FTrace); }

// The methods call through FRecepteur without testing it, so ARecepteur must not be null.
TProxyAbonneCommunication::TProxyAbonneCommunication(IPtr<IAvecPileActionsAbonneCommunication> ARecepteur)
    : TImplemente(true), FRecepteur(std::move(ARecepteur)) {}

void TProxyAbonneCommunication::TraiterActivation() {
  FRecepteur->EmpilerAction(std::make_unique<TActionTraiterActivation>());
}

void TProxyAbonneCommunication::TraiterDesactivation() {
  FRecepteur->EmpilerAction(std::make_unique<TActionTraiterDesactivation>());
}

void TProxyAbonneCommunication::TraiterOuvertureCanal(uint64_t ACanal, const String& ANomCanal) {
  FRecepteur->EmpilerAction(std::make_unique<TActionTraiterOuvertureCanal>(ACanal, ANomCanal));
}

void TProxyAbonneCommunication::TraiterFermetureCanal(uint64_t ACanal) {
  FRecepteur->EmpilerAction(std::make_unique<TActionTraiterFermetureCanal>(ACanal));
}

void TProxyAbonneCommunication::TraiterEnvoiDonnees(uint64_t ACanal, int32_t AIdEchange) {
  FRecepteur->EmpilerAction(std::make_unique<TActionTraiterEnvoiDonnees>(ACanal, AIdEchange));
}

void TProxyAbonneCommunication::TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) {
  // ADonnees is emptied while the action is built, before it is pushed, so the caller must not
  // count on the bytes afterwards.
  FRecepteur->EmpilerAction(std::make_unique<TActionTraiterReceptionDonnees>(ACanal, ADonnees));
}

void TProxyAbonneCommunication::TraiterErreur(uint64_t ACanal, const String& AMessage, int32_t AGravite) {
  FRecepteur->EmpilerAction(std::make_unique<TActionTraiterErreur>(ACanal, AMessage, AGravite));
}

void TProxyAbonneCommunication::TraiterTrace(const String& ATrace) {
  FRecepteur->EmpilerAction(std::make_unique<TActionTraiterTrace>(ATrace));
}

}  // namespace ql
