// The asynchronous twin of the application notification service: its
// callers do not wait for the outcome. Creer and SupprimerCible ask the
// session's IDroitGestionNotifsApplicatives, then call the synchronous
// service of the base (which checks again); MarquerLuTableauCible marks
// targets read or unread itself, each only when the right lets the caller
// manage that target's user, and announces each mark.
//
//   service->MarquerLuTableauCible(std::vector{cible}, true, OOT_ContinuerSiErreur);
//   // subscribers: SurMarquageLuPourCible(cible)
#pragma once

#include <cstdint>
#include <span>

#include "controller/baseutilisateurs/notifications/I_ServicesNotificationsApplicatives.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"

namespace ql {

class TXiCibleNotificationApplicative;

class TServiceNotificationApplicativeAsync
    : public TImplemente<TServiceBaseUtilisateurs, IServiceNotificationApplicativeAsync> {
  QL_CLASSE(TServiceNotificationApplicativeAsync, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // The new number is not returned.
  void Creer(TypeGenreNotificationApplicative AGenreNotifApp, const TypeChaineChiffree& ATitre,
             const TypeChaineChiffree& AMessage, TDateTime ADateExpiration, std::span<const uint32_t> ACiblesNotifApp,
             const TypeTableauContexteNotifApp& AContextesNotifApp) override;
  // Each target in order: read, its user asked about, marked and written,
  // then announced. With OOT_AnnulerSiErreur the call is one transaction
  // and the first failure ends it; otherwise failures are skipped. The
  // outcome is not returned.
  void MarquerLuTableauCible(std::span<const uint32_t> ATableauNotifApp, bool AEstLu,
                             TypeOptionOperationTableau AOption) override;
  // As SupprimerTableauCible of the synchronous service with that one
  // number under OOT_AnnulerSiErreur.
  void SupprimerCible(uint32_t ANumeroCible) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiCibleNotificationApplicative& Cibles() const;
};

}  // namespace ql
