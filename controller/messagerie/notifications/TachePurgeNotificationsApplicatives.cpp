/*
 * Deletes expired notifications of a user base once a day, kind by kind. Creer sets the schedule,
 * activates the task and registers it in the base; each run then goes through ExecuterTache, which
 * opens the controller's session and calls the notification service.
 */
#include "controller/messagerie/notifications/TachePurgeNotificationsApplicatives.h"

#include <cmath>
#include <memory>
#include <utility>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/messagerie/notifications/SessionNotificationsControleur.h"
#include "framework/application/Type_OptionsCommunProduits.h"

namespace ql {

TTachePurgeNotificationsApplicatives* TTachePurgeNotificationsApplicatives::Creer(TBaseXiUTI& ABase,
                                                                                 std::function<TDateTime()> AHorloge) {
  // Freed by the base's objects (Free), never by a count.
  TObjetPossede<TTachePurgeNotificationsApplicatives> tache(
      Nouveau<TTachePurgeNotificationsApplicatives>(ABase, std::move(AHorloge)));
  tache->SetPeriode(1);
  // The hour is read once, here: a changed setting takes effect when the task is next created.
  tache->SetDateReference(
      ProchaineHeurePurge(tache->Maintenant(), OptionsCommunProduits().HeurePurgeNotificationsApplicatives));
  tache->SetActif(true);
  ABase.EnregistrerObjet<TTachePurgeNotificationsApplicatives>(tache.get(), true);
  return tache.release();  // the base's objects own it now
}

TTachePurgeNotificationsApplicatives* TTachePurgeNotificationsApplicatives::De(const TBaseXi& ABase) {
  return ABase.GetObjetsParClasse().Get<TTachePurgeNotificationsApplicatives>(true);
}

TTachePurgeNotificationsApplicatives::TTachePurgeNotificationsApplicatives(TBaseXiUTI& ABase,
                                                                           std::function<TDateTime()> AHorloge)
    : TTachePlanifiee(false, dsiBouclePrincApp, std::move(AHorloge), false), FBase(ABase) {}

TDateTime TTachePurgeNotificationsApplicatives::ProchaineHeurePurge(TDateTime AMaintenant, int32_t AHeure) {
  if (AHeure < 0 || AHeure > 23) AHeure = kHeurePurgeNotificationsParDefaut;
  // Dividing by 24.0 keeps the fraction of a day; an integer division would turn every hour into
  // midnight.
  const TDateTime creneau = std::floor(AMaintenant) + AHeure / 24.0;
  // For hour 3, a call at 02:00 gives today 03:00, while one at exactly 03:00 gives tomorrow.
  return creneau > AMaintenant ? creneau : creneau + 1;
}

void TTachePurgeNotificationsApplicatives::ExecuterTache() {
  const IPtr<IServiceNotificationApplicative> service = GetServiceNotificationApplicative(FBase);
  // Stays in scope until the loop ends, so every deletion runs under the controller's right.
  const TSessionNotificationsControleur session(FBase);
  // One day back, since a TDateTime counts days.
  const TDateTime limite = Maintenant() - 1;
  // The loop walks the numeric values between these two kinds, so a kind added outside them would
  // not be purged unless the bounds move.
  for (int32_t genre = GNotifApp_ModifCours; genre <= GNotifApp_EmargementNumerique; ++genre)
    static_cast<void>(
        service->SupprimerNotifsDeGenreAvantDate(static_cast<TypeGenreNotificationApplicative>(genre), limite));
}

}  // namespace ql
