/*
 * Keeps the notifications of one section and reports each addition, extraction and removal to the
 * list. Methods change the vector first, then call Changement, which updates the waiting queues,
 * tells the observer and, after an addition, sorts. The queues hold bare pointers to notifications
 * owned here, so a removal has to reach them before the object is freed.
 */
#include "controller/messagerie/notifications/Notification.h"

#include <algorithm>
#include <utility>

namespace ql::notifications {

namespace {

// Removes ANotification from AFile, the others keeping their order.
void RetirerDeLaFile(std::deque<TNotification*>& AFile, TNotification* ANotification) {
  AFile.erase(std::remove(AFile.begin(), AFile.end(), ANotification), AFile.end());
}

}  // namespace

TSection::TSection(TListeNotificationsSections& AListe, TypeInfosSection AInfos,
                   TComparateurNotifications AComparateur)
    : FListe(AListe), FInfos(std::move(AInfos)), FComparateur(std::move(AComparateur)) {}

TSection::~TSection() {
  FEnDestruction = true;
  // Last first, so that each removal leaves the others where they are.
  while (!FNotifications.empty()) {
    // Out of the vector but still alive until the end of this turn, so the observer can read it
    // while Nombre no longer counts it.
    std::unique_ptr<TNotification> derniere = std::move(FNotifications.back());
    FNotifications.pop_back();
    Changement(derniere.get(), TypeChangementSection::csSupprimee);
  }
}

TNotification* TSection::Ajouter(TNotificationProps AProps) {
  FNotifications.push_back(std::make_unique<TNotification>(this, std::move(AProps)));
  // Taken before Changement, whose sort may move the new entry away from the back; sorting moves
  // the owning pointers, not the notification itself.
  TNotification* notification = FNotifications.back().get();
  Changement(notification, TypeChangementSection::csAjoutee);
  return notification;
}

std::unique_ptr<TNotification> TSection::Extraire(TNotification* ANotification) {
  return Retirer(ANotification, TypeChangementSection::csExtraite);
}

bool TSection::Supprimer(TNotification* ANotification) {
  // Told while it still exists, freed after.
  return Retirer(ANotification, TypeChangementSection::csSupprimee) != nullptr;
}

std::unique_ptr<TNotification> TSection::Retirer(TNotification* ANotification, TypeChangementSection AChangement) {
  const auto it = std::find_if(FNotifications.begin(), FNotifications.end(),
                               [&](const std::unique_ptr<TNotification>& AN) { return AN.get() == ANotification; });
  // The argument has only been compared by address, so a null or foreign pointer ends here with no
  // change reported.
  if (it == FNotifications.end()) return nullptr;
  std::unique_ptr<TNotification> retiree = std::move(*it);
  FNotifications.erase(it);
  Changement(retiree.get(), AChangement);
  return retiree;
}

void TSection::TrierNotifications() {
  // Without a comparer the notifications stay in order of addition.
  if (!FComparateur) return;
  std::stable_sort(FNotifications.begin(), FNotifications.end(),
                   [this](const std::unique_ptr<TNotification>& A, const std::unique_ptr<TNotification>& B) {
                     return FComparateur(*A, *B);
                   });
}

void TSection::RetirerDesFiles(TNotification* ANotification) {
  if (!FListe.EstActive() || FListe.EstEnFermeture()) return;
  const TypeModalitesAffichage& affichage = ANotification->FProps.FAffichage;
  if (affichage.Contient(affModale)) {
    RetirerDeLaFile(FListe.FileModales(), ANotification);
  } else if (affichage.Contient(affPopup)) {
    RetirerDeLaFile(FListe.FilePopups(), ANotification);
  }
  // The timer stops only once both queues are empty: with no modal form but one pop-up waiting, it
  // keeps running.
  if (FListe.FileModales().empty() && FListe.FilePopups().empty() &&
      FListe.MinuterieEnCours(kIdMinuterieListeNotifications))
    FListe.ArreterMinuterie(kIdMinuterieListeNotifications);
}

void TSection::Changement(TNotification* ANotification, TypeChangementSection AChangement) {
  if (AChangement != TypeChangementSection::csAjoutee) RetirerDesFiles(ANotification);
  if (const TListeNotificationsSections::TObservateur observateur = FListe.GetObservateur())
    observateur(ANotification, AChangement);
  // Only an addition can upset the order, since a removal leaves the others in sequence. Every
  // section is sorted again, not just this one.
  if (AChangement == TypeChangementSection::csAjoutee) {
    FListe.TrierSections();
    for (TSection* section : FListe.GetSections()) section->TrierNotifications();
  }
}

}  // namespace ql::notifications
