// The pending-message stack: message boxes queued to be shown one after the
// other, never two at a time, in the order they came; those left show when
// the application is idle (an idle-time service, first in its round). One
// per process (TSingletonPileMessagesEnAttente). The boxes are not owned.
// Main thread only.
#pragma once

#include <QPointer>
#include <deque>
#include <vector>

#include "framework/boucle/ServicesApplication.h"
#include "framework/objets/ClasseFinalisable.h"
#include "gui/fiches/QLForm.h"

namespace ql {

class TPileMessagesEnAttente : public TServiceQuorlaneNonReentrant {
  QL_CLASSE(TPileMessagesEnAttente, TServiceQuorlaneNonReentrant)

 public:
  TPileMessagesEnAttente() = default;

  // Registers with the idle services, first, active.
  void Inscrire();
  // Leaves the application's services.
  void Retirer();

  [[nodiscard]] bool AMessagesEnAttente() const { return !FEnAttente.empty(); }
  // The last box of those shown that is visible; false and nil when none.
  [[nodiscard]] bool MessageAffiche(TQLCustomForm*& AMessage) const;
  void Empiler(TQLCustomForm* AMessage);
  // Nil when the queue is empty (boxes freed meanwhile are skipped).
  [[nodiscard]] TQLCustomForm* Depiler();
  // Shows AMessage modally, counted among the boxes shown meanwhile.
  void AfficherMaintenant(TQLCustomForm* AMessage);
  // Shows the queued boxes in order until none is left.
  void AfficherEnAttente();

  // How a message box shows. AViaPile: queued; when AModal, the call waits,
  // processing messages, while a box is shown (a visible box whose modal
  // result is already set is hidden); not modal, the box is freed when it
  // closes and the call returns at once, the idle service showing it.
  // Otherwise shown now. Modal either way, the boxes still queued then show
  // in order.
  void ExecuterMessage(TQLCustomForm* AMessage, bool AModal, bool AViaPile);

  // The idle step: shows the queued boxes when none is visible.
  bool Executer() override;

 private:
  std::deque<QPointer<TQLCustomForm>> FEnAttente;
  std::vector<QPointer<TQLCustomForm>> FAffiches;
};

class TSingletonPileMessagesEnAttente : public TClasseFinalisable {
 public:
  // Made on first use, freed at the early finalisation.
  [[nodiscard]] static TPileMessagesEnAttente& PileMessagesEnAttente();
  static void Finaliser();

 private:
  static inline IPtr<TPileMessagesEnAttente> FPile;
};

}  // namespace ql
