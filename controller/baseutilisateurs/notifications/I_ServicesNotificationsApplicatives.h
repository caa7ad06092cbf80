// The remote contracts of the application notifications: the services that
// create and delete notifications, their targets and contexts (implemented
// by the user-base services), and the notifier by which the user base tells
// its subscribers of new, read and deleted notifications.
#pragma once

#include <cstdint>
#include <span>

#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "data/resultats/I_ResultatOperationTableau.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_Resultat.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

struct IServiceNotificationApplicative : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{AAD383AA-49B0-400E-ADF5-50F151118387}");

  // A notification targeting the users ACiblesNotifApp, with its contexts;
  // ANumeroCree: its number.
  virtual void Creer(TypeGenreNotificationApplicative AGenreNotifApp, const TypeChaineChiffree& ATitre,
                     const TypeChaineChiffree& AMessage, TDateTime ADateExpiration,
                     std::span<const uint32_t> ACiblesNotifApp, const TypeTableauContexteNotifApp& AContextesNotifApp,
                     uint32_t& ANumeroCree) = 0;
  // Notification numbers.
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauNotifApp,
                                                         TypeOptionOperationTableau AOption) = 0;
  // The notifications of that kind whose expiry date is strictly earlier
  // than ADateTime.
  [[nodiscard]] virtual IPtr<IResultat> SupprimerNotifsDeGenreAvantDate(TypeGenreNotificationApplicative AGenreNotifApp,
                                                                        TDateTime ADateTime) = 0;
  // Target numbers.
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableauCible(std::span<const uint32_t> ATableauNotifApp,
                                                              TypeOptionOperationTableau AOption) = 0;
  // Context numbers.
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableauContexte(std::span<const uint32_t> ATableauNotifApp,
                                                                 TypeOptionOperationTableau AOption) = 0;
};
QL_SERVICE_INVOCABLE(IServiceNotificationApplicative,
                     (Creer, "AGenreNotifApp, ATitre, AMessage, ADateExpiration, ACiblesNotifApp, AContextesNotifApp, "
                             "out ANumeroCree"),
                     (SupprimerTableau, "ATableauNotifApp, AOption"),
                     (SupprimerNotifsDeGenreAvantDate, "AGenreNotifApp, ADateTime"),
                     (SupprimerTableauCible, "ATableauNotifApp, AOption"),
                     (SupprimerTableauContexte, "ATableauNotifApp, AOption"))
// The right of each operation, checked before it runs; which notifications and targets the session may create or
// delete is the method's own check.
QL_DROITS_SERVICE_INVOCABLE(IServiceNotificationApplicative,
                            (Creer, DroitDeSession<IDroitGestionNotifsApplicatives>()),
                            (SupprimerTableau, DroitDeSession<IDroitGestionNotifsApplicatives>()),
                            (SupprimerNotifsDeGenreAvantDate, DroitDeSession<IDroitGestionNotifsApplicatives>()),
                            (SupprimerTableauCible, DroitDeSession<IDroitGestionNotifsApplicatives>()),
                            (SupprimerTableauContexte, DroitDeSession<IDroitGestionNotifsApplicatives>()))

// The same changes without waiting for their outcome.
struct IServiceNotificationApplicativeAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{AA0FAB60-DF91-4AD3-AB74-C893B0E2069A}");

  virtual void Creer(TypeGenreNotificationApplicative AGenreNotifApp, const TypeChaineChiffree& ATitre,
                     const TypeChaineChiffree& AMessage, TDateTime ADateExpiration,
                     std::span<const uint32_t> ACiblesNotifApp,
                     const TypeTableauContexteNotifApp& AContextesNotifApp) = 0;
  // Target numbers, marked read or unread.
  virtual void MarquerLuTableauCible(std::span<const uint32_t> ATableauNotifApp, bool AEstLu,
                                     TypeOptionOperationTableau AOption) = 0;
  virtual void SupprimerCible(uint32_t ANumeroCible) = 0;
};
QL_SERVICE_INVOCABLE(IServiceNotificationApplicativeAsync,
                     (Creer, "AGenreNotifApp, ATitre, AMessage, ADateExpiration, ACiblesNotifApp, AContextesNotifApp"),
                     (MarquerLuTableauCible, "ATableauNotifApp, AEstLu, AOption"),
                     (SupprimerCible, "ANumeroCible"))
// The right of each operation, checked before it runs; which notifications and targets the session may create, mark
// or delete is the method's own check.
QL_DROITS_SERVICE_INVOCABLE(IServiceNotificationApplicativeAsync,
                            (Creer, DroitDeSession<IDroitGestionNotifsApplicatives>()),
                            (MarquerLuTableauCible, DroitDeSession<IDroitGestionNotifsApplicatives>()),
                            (SupprimerCible, DroitDeSession<IDroitGestionNotifsApplicatives>()))

// What the user base tells its subscribers.
struct INotifNotificationApplicative : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9B3CDE45-6F45-4812-8441-E1CBF983972A}");

  virtual void SurCreationNotificationApplicativeEnBase(uint32_t ANumeroNotificationApplicative) = 0;
  virtual void SurMarquageLuPourCible(uint32_t ANumeroCible) = 0;
  virtual void SurSuppressionNotification(uint32_t ANumeroNotificationApplicative) = 0;
  virtual void SurSuppressionTableauCibles(std::span<const uint32_t> ANumerosCible) = 0;
  // The targets added to and removed from one notification.
  virtual void SurModificationTableauCibles(uint32_t ANumeroNotificationApplicative,
                                            std::span<const uint32_t> ANumerosCibleAjoutees,
                                            std::span<const uint32_t> ANumerosCibleSupprimees) = 0;
};
QL_SERVICE_INVOCABLE(INotifNotificationApplicative,
                     (SurCreationNotificationApplicativeEnBase, "ANumeroNotificationApplicative"),
                     (SurMarquageLuPourCible, "ANumeroCible"),
                     (SurSuppressionNotification, "ANumeroNotificationApplicative"),
                     (SurSuppressionTableauCibles, "ANumerosCible"),
                     (SurModificationTableauCibles,
                      "ANumeroNotificationApplicative, ANumerosCibleAjoutees, ANumerosCibleSupprimees"))

}  // namespace ql
