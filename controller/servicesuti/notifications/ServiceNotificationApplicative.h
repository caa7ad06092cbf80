// The remote service that creates and deletes the application notifications
// of the user base, their targets and their contexts. Every operation needs
// the session's IDroitGestionNotifsApplicatives, which is also asked about
// the targets of a new notification, the notifications deleted and the
// purge by kind. The subscribed applications hear of each change through
// INotifNotificationApplicative, multicast by the base's invoker: a creation
// once its transaction has committed, a deletion before the records go (so
// that every copy can still name them; a failed deletion does not withdraw
// an announcement sent outside its transaction).
//
//   uint32_t numero = 0;
//   service->Creer(GNotifApp_Securite, titre, message, expiration, std::vector{u1, u2}, {}, numero);
//   // subscribers: SurCreationNotificationApplicativeEnBase(numero)
//   static_cast<void>(service->SupprimerTableau(std::vector{numero}, OOT_AnnulerSiErreur));
#pragma once

#include <cstdint>
#include <span>

#include "controller/baseutilisateurs/notifications/I_ServicesNotificationsApplicatives.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"

namespace ql {

class TBaseXiUTI;
class TXiCibleNotificationApplicative;
class TXiContexteNotificationApplicative;
class TXiNotificationApplicative;

// Declares on ADescription the numbers of the contexts given to its method
// "Creer": each "AContextesNotifApp.Elements.NumeroContexte" names an
// article of the table ABase associates with the context's kind, the
// element's "GenreContexte" it is coupled with; and the targets
// "ACiblesNotifApp.Elements" as users.
void DeclarerCreationNotificationApplicative(TInfoServiceInvocable& ADescription, TBaseXiUTI& ABase);

// The session's right over application notifications; "Droits insuffisants"
// without it.
IPtr<IDroitGestionNotifsApplicatives> DroitGestionNotifsApplicatives(const TBaseXiUTI& ABase);

// The multicast target of the base's announcements to the subscribed
// applications.
IPtr<INotifNotificationApplicative> NotifieurNotificationApplicative(const TBaseXiUTI& ABase);

class TServiceNotificationApplicative
    : public TImplemente<TServiceBaseUtilisateurs, IServiceNotificationApplicative> {
  QL_CLASSE(TServiceNotificationApplicative, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // In one transaction: the notification (created now), one unread target
  // per user in order, then the contexts in order; announced once
  // committed. A failure leaves nothing and announces nothing.
  void Creer(TypeGenreNotificationApplicative AGenreNotifApp, const TypeChaineChiffree& ATitre,
             const TypeChaineChiffree& AMessage, TDateTime ADateExpiration, std::span<const uint32_t> ACiblesNotifApp,
             const TypeTableauContexteNotifApp& AContextesNotifApp, uint32_t& ANumeroCree) override;
  // Each notification in a transaction of its own (the whole call in one
  // with OOT_AnnulerSiErreur): announced, then its targets, its contexts
  // and itself deleted.
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauNotifApp,
                                                 TypeOptionOperationTableau AOption) override;
  // The notifications of that kind whose expiry date is strictly earlier
  // than ADateTime, deleted as SupprimerTableau does under
  // OOT_AnnulerSiErreur, all in one transaction; nil when none.
  [[nodiscard]] IPtr<IResultat> SupprimerNotifsDeGenreAvantDate(TypeGenreNotificationApplicative AGenreNotifApp,
                                                                TDateTime ADateTime) override;
  // Every given number announced first, outside the deletions'
  // transaction; then each target deleted.
  [[nodiscard]] IPtr<IResultat> SupprimerTableauCible(std::span<const uint32_t> ATableauNotifApp,
                                                      TypeOptionOperationTableau AOption) override;
  [[nodiscard]] IPtr<IResultat> SupprimerTableauContexte(std::span<const uint32_t> ATableauNotifApp,
                                                         TypeOptionOperationTableau AOption) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiNotificationApplicative& Notifications() const;
  TXiCibleNotificationApplicative& Cibles() const;
  TXiContexteNotificationApplicative& Contextes() const;
  uint32_t CreerNotification(TypeGenreNotificationApplicative AGenreNotifApp, const TypeChaineChiffree& ATitre,
                             const TypeChaineChiffree& AMessage, TDateTime ADateExpiration,
                             std::span<const uint32_t> ACiblesNotifApp,
                             const TypeTableauContexteNotifApp& AContextesNotifApp);
  void SupprimerNotification(uint32_t ANumero);
  // The array steps, the right already checked.
  [[nodiscard]] IPtr<IResultat> SupprimerNotifications(std::span<const uint32_t> ANumeros,
                                                       TypeOptionOperationTableau AOption);
  [[nodiscard]] IPtr<IResultat> SupprimerCibles(std::span<const uint32_t> ANumeros,
                                                TypeOptionOperationTableau AOption);
  [[nodiscard]] IPtr<IResultat> SupprimerContextes(std::span<const uint32_t> ANumeros,
                                                   TypeOptionOperationTableau AOption);
};

}  // namespace ql
