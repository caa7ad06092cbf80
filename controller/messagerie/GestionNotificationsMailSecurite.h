// Mails each security notification of the user base (kind
// GNotifApp_Securite) to its target users, once, when the notification is
// created in the base: one HTML mail per target whose address is usable,
// the notification's title as subject, its message as the body, the
// address as the one direct recipient, all the mails of a notification in
// one batch handed to the controller's mail sender. Nothing is built when
// mail cannot leave; the other kinds of notification (the security
// analysis's among them) are never mailed; a failure while the mails are
// built or handed over goes to the exception journal and never reaches the
// code that created the notification.
//
// The user base owns the mailer (registered in its objects by class); the
// controller's user-base instantiator creates it. It hears of creations as a
// subscriber of the base's multicast invoker of INotifNotificationApplicative.
// Main thread only, as the base.
//
//   TGestionNotificationsMailSecurite::Creer(base, envoiMail, journalException);
#pragma once

#include <cstdint>
#include <span>

#include "controller/baseutilisateurs/notifications/I_ServicesNotificationsApplicatives.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TBaseXi;
class TBaseXiUTI;
class TGestionNotificationsMailSecurite;
struct IGestionEnvoiMail;
struct IInvocateurMultipleInterface;
struct IJournalException;

// Where a failure of the mailing is journalled.
inline constexpr char16_t kContexteNotificationsMailSecurite[] =
    u"TGestionNotificationsMailSecurite.SurCreationNotificationApplicativeEnBase";

// The mailer's subscriber: a creation goes to its mailer, the other
// announcements are not its business. Once its mailer is gone it does
// nothing.
class TAbonneNotifApplicative : public TImplemente<TObjetInterfacable, INotifNotificationApplicative> {
 public:
  explicit TAbonneNotifApplicative(TGestionNotificationsMailSecurite& AGestion)
      : TImplemente(true), FGestion(&AGestion) {}

  void SurCreationNotificationApplicativeEnBase(uint32_t ANumeroNotificationApplicative) override;
  void SurMarquageLuPourCible(uint32_t) override {}
  void SurSuppressionNotification(uint32_t) override {}
  void SurSuppressionTableauCibles(std::span<const uint32_t>) override {}
  void SurModificationTableauCibles(uint32_t, std::span<const uint32_t>, std::span<const uint32_t>) override {}

  // The mailer is going: nothing reaches it any more.
  void Detacher() { FGestion = nullptr; }

 private:
  TGestionNotificationsMailSecurite* FGestion;
};

class TGestionNotificationsMailSecurite {
 public:
  // Creates the mailer of ABase, registers it in the base's objects (owned)
  // and subscribes it to the base's application notifications (a base
  // without a multicast manager announces none: no subscription).
  // AGestionEnvoiMail sends the mails; AJournalException (nil: none)
  // records the failures.
  static TGestionNotificationsMailSecurite* Creer(TBaseXiUTI& ABase, IPtr<IGestionEnvoiMail> AGestionEnvoiMail,
                                                  IPtr<IJournalException> AJournalException);
  // The mailer of ABase; nil when it has none.
  static TGestionNotificationsMailSecurite* De(const TBaseXi& ABase);

  // Withdraws its subscriber.
  virtual ~TGestionNotificationsMailSecurite();
  TGestionNotificationsMailSecurite(const TGestionNotificationsMailSecurite&) = delete;
  TGestionNotificationsMailSecurite& operator=(const TGestionNotificationsMailSecurite&) = delete;

  // The notification ANumeroNotificationApplicative was created: when mail
  // can leave and it is a security notification, its mails are built and
  // sent. Never raises: a failure is journalled.
  void SurCreationNotificationApplicativeEnBase(uint32_t ANumeroNotificationApplicative);

 private:
  TGestionNotificationsMailSecurite(TBaseXiUTI& ABase, IPtr<IGestionEnvoiMail> AGestionEnvoiMail,
                                    IPtr<IJournalException> AJournalException);
  // A new subscriber replaces the one there may be.
  void Abonner();
  void Desabonner();
  void EnvoyerCourriers(uint32_t ANumeroNotificationApplicative);

  TBaseXiUTI& FBaseXiUTI;
  // The invoker subscribed to, held: the base forgets its multicast manager
  // before its objects go.
  IPtr<IInvocateurMultipleInterface> FInvocateur;
  IPtr<TAbonneNotifApplicative> FAbonne;
  IPtr<IGestionEnvoiMail> FGestionEnvoiMail;
  IPtr<IJournalException> FJournalException;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
