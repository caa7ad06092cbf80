/*
 * Holds message boxes in a queue and shows them modally one after another. FEnAttente keeps those
 * waiting, oldest first; FAffiches keeps those inside a modal loop, innermost last.
 * ExecuterMessage and the idle step Executer both move boxes from the first to the second. Both
 * lists use guarded pointers, which turn null when a box is destroyed elsewhere.
 */
#include "gui/messages/PileMessagesEnAttente.h"

#include <QCoreApplication>

#include "gui/boucle/LiaisonBoucleQt.h"

namespace ql {

void TPileMessagesEnAttente::Inscrire() {
  (void)TServicesApplication::Ajouter(IPtr<IServiceQuorlane>(this), dsiIdle, psiEnPremier, true);
}

void TPileMessagesEnAttente::Retirer() { (void)TServicesApplication::Enlever(IPtr<IServiceQuorlane>(this)); }

bool TPileMessagesEnAttente::MessageAffiche(TQLCustomForm*& AMessage) const {
  for (auto it = FAffiches.rbegin(); it != FAffiches.rend(); ++it) {
    if (*it && (*it)->isVisible()) {
      AMessage = it->data();
      return true;
    }
  }
  AMessage = nullptr;
  return false;
}

void TPileMessagesEnAttente::Empiler(TQLCustomForm* AMessage) { FEnAttente.emplace_back(AMessage); }

TQLCustomForm* TPileMessagesEnAttente::Depiler() {
  while (!FEnAttente.empty()) {
    QPointer<TQLCustomForm> message = FEnAttente.front();
    FEnAttente.pop_front();
    if (message) return message.data();
  }
  return nullptr;
}

void TPileMessagesEnAttente::AfficherMaintenant(TQLCustomForm* AMessage) {
  FAffiches.emplace_back(AMessage);
  struct TRetrait {
    std::vector<QPointer<TQLCustomForm>>& Affiches;
    // Runs even if ShowModal throws. Nested modal loops end innermost first, so the last entry is
    // the one this call added.
    ~TRetrait() { Affiches.pop_back(); }
  } retrait{FAffiches};
  (void)AMessage->ShowModal();
}

void TPileMessagesEnAttente::AfficherEnAttente() {
  while (TQLCustomForm* message = Depiler()) AfficherMaintenant(message);
}

void TPileMessagesEnAttente::ExecuterMessage(TQLCustomForm* AMessage, bool AModal, bool AViaPile) {
  if (AViaPile) {
    // The box may be destroyed while messages are processed below; the guarded pointer reveals it,
    // and the call then returns without emptying the queue.
    QPointer<TQLCustomForm> vivant(AMessage);
    Empiler(AMessage);
    if (!AModal) {
      // Nobody waits for this box, so closing must free it. This replaces any close handler set
      // earlier.
      AMessage->OnClose = [](TQLCustomForm&, TCloseAction& AAction) { AAction = caFree; };
      return;
    }
    TQLCustomForm* affiche = nullptr;
    while (MessageAffiche(affiche) && !QCoreApplication::closingDown()) {
      // Answered already, but its modal loop lies under this one: hidden, it
      // gives way to the next box at once.
      if (affiche->ModalResult() != mrNone) {
        affiche->hide();
        continue;
      }
      TraiterMessagesApplication(kPeriodeLiaisonBoucleQtMs);
    }
    if (!vivant) return;
  } else {
    AfficherMaintenant(AMessage);
  }
  // For a queued modal call, AMessage is itself still waiting unless the idle step has shown it.
  // With A and B queued before C, the call for C shows A, B, then C before it returns.
  if (AMessagesEnAttente()) AfficherEnAttente();
}

bool TPileMessagesEnAttente::Executer() {
  TQLCustomForm* affiche = nullptr;
  if (!MessageAffiche(affiche)) AfficherEnAttente();
  return true;
}

TPileMessagesEnAttente& TSingletonPileMessagesEnAttente::PileMessagesEnAttente() {
  QL_VERIFIER_THREAD_PRINCIPAL();
  if (!FPile) {
    FPile = Creer<TPileMessagesEnAttente>();
    FPile->Inscrire();
    Recenser<TSingletonPileMessagesEnAttente>(cfFinalisationPrecoce);
  }
  return *FPile;
}

void TSingletonPileMessagesEnAttente::Finaliser() {
  // Freed once out of the holder: leaving the services may reach it again.
  IPtr<TPileMessagesEnAttente> pile = std::move(FPile);
  FPile = nullptr;
  if (pile) pile->Retirer();
}

}  // namespace ql
