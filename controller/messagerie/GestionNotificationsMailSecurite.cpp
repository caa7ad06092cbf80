/*
 * Turns a newly created security notification into mails, one for each targeted user with a usable
 * address. The object belongs to a user base and subscribes on construction to its notification
 * invoker through a small separate subscriber, which forwards the number of the new record. The
 * text and targets are then read from the base's tables, and the finished batch goes to the mail
 * gateway in one call. Construction, destruction and the handling of a notification all check the
 * same FSequence.
 */
#include "controller/messagerie/GestionNotificationsMailSecurite.h"

#include <memory>
#include <new>
#include <utility>

#include "comm/courriel/CourrierHtml.h"
#include "comm/courriel/EnvoiCourriersHtml.h"
#include "comm/courriel/OutilsAdresseMail.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/journaux/I_JournalException.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/texte/FluxTexte.h"

namespace ql {

void TAbonneNotifApplicative::SurCreationNotificationApplicativeEnBase(uint32_t ANumeroNotificationApplicative) {
  if (FGestion != nullptr) FGestion->SurCreationNotificationApplicativeEnBase(ANumeroNotificationApplicative);
}

TGestionNotificationsMailSecurite* TGestionNotificationsMailSecurite::Creer(TBaseXiUTI& ABase,
                                                                           IPtr<IGestionEnvoiMail> AGestionEnvoiMail,
                                                                           IPtr<IJournalException> AJournalException) {
  std::unique_ptr<TGestionNotificationsMailSecurite> gestion(
      new TGestionNotificationsMailSecurite(ABase, std::move(AGestionEnvoiMail), std::move(AJournalException)));
  // If the registration throws, the unique_ptr still owns the object and deletes it, which also
  // ends its subscription. Hence release comes only afterwards.
  ABase.EnregistrerObjet<TGestionNotificationsMailSecurite>(gestion.get(), true);
  return gestion.release();  // the base's objects own it now
}

TGestionNotificationsMailSecurite* TGestionNotificationsMailSecurite::De(const TBaseXi& ABase) {
  return ABase.GetObjetsParClasse().Get<TGestionNotificationsMailSecurite>(true);
}

TGestionNotificationsMailSecurite::TGestionNotificationsMailSecurite(TBaseXiUTI& ABase,
                                                                     IPtr<IGestionEnvoiMail> AGestionEnvoiMail,
                                                                     IPtr<IJournalException> AJournalException)
    : FBaseXiUTI(ABase),
      FGestionEnvoiMail(std::move(AGestionEnvoiMail)),
      FJournalException(std::move(AJournalException)) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Abonner();
}

TGestionNotificationsMailSecurite::~TGestionNotificationsMailSecurite() {
  QL_VERIFIER_SEQUENCE(FSequence);
  Desabonner();
}

void TGestionNotificationsMailSecurite::Abonner() {
  // Makes a repeated call replace the subscription instead of adding a second one; on the first
  // call FAbonne is null and nothing happens.
  Desabonner();
  TGestionnaireInvocateursMultiplesCS* gestionnaire = FBaseXiUTI.GetGestionnaireInvocateursMultiples();
  // Without an invoker manager the object stays registered but receives no notifications.
  if (gestionnaire == nullptr) return;
  FInvocateur = gestionnaire->GetInvocateur<INotifNotificationApplicative>();
  FAbonne = ql::Creer<TAbonneNotifApplicative>(*this);
  static_cast<void>(FInvocateur->AjouterAbonne(IPtr<IInterface>(FAbonne)));  // a new object: never there yet
}

void TGestionNotificationsMailSecurite::Desabonner() {
  // Abonner sets FInvocateur before FAbonne, so a subscriber present here implies an invoker to
  // remove it from.
  if (!FAbonne) return;
  // A call already queued may still reach the subscriber: it finds no mailer.
  FAbonne->Detacher();
  static_cast<void>(FInvocateur->RetirerAbonne(IPtr<IInterface>(FAbonne)));  // gone either way
  FAbonne = nullptr;
  FInvocateur = nullptr;
}

void TGestionNotificationsMailSecurite::SurCreationNotificationApplicativeEnBase(
    uint32_t ANumeroNotificationApplicative) {
  QL_VERIFIER_SEQUENCE(FSequence);
  try {
    // A failed mailing is journalled and does not reach the code that raised the notification;
    // running out of memory is the exception and goes through.
    EnvoyerCourriers(ANumeroNotificationApplicative);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    if (FJournalException) FJournalException->JournaliserException(e, kContexteNotificationsMailSecurite);
  }
}

void TGestionNotificationsMailSecurite::EnvoyerCourriers(uint32_t ANumeroNotificationApplicative) {
  // Tested before anything is read or deciphered. A notification arriving while sending is not
  // possible is dropped here, not queued for later.
  if (!FGestionEnvoiMail->GetPermetEnvoi()) return;
  const TXiNotificationApplicative& notifications = *FBaseXiUTI.GetTable<TXiNotificationApplicative>();
  const TypeNotificationApplicativeCP notification = notifications.GetArticle(ANumeroNotificationApplicative);
  if (notification.GenreNotifApp != GNotifApp_Securite) return;
  // Title and message are stored enciphered. They are deciphered and the body built once, before
  // the loop, since all the mails share them.
  const String titre = notifications.DechiffrerChaine(notification.Titre);
  const String corps = TCourrierHtml::DebutHTML(titre) +
                       TexteEnHtml(notifications.DechiffrerChaine(notification.Message)) + TCourrierHtml::FinHTML();
  const String date = TCourrierHtml::GetDateRfc822();

  const TXiUtilisateur& utilisateurs = *FBaseXiUTI.GetTable<TXiUtilisateur>();
  std::unique_ptr<TEnvoiCourriersHtml> lot;
  for (const uint32_t utilisateur :
       FBaseXiUTI.GetTable<TXiCibleNotificationApplicative>()->GetUtilisateursDeNotification(
           ANumeroNotificationApplicative)) {
    const String adresse = utilisateurs.GetEmail(utilisateur);
    // A target without a usable address is skipped and the others still get their mail.
    if (!TOutilsAdresseMail::EstUtilisable(adresse)) continue;
    // The batch comes with its first mail, the one composed first.
    const bool premier = !lot;
    // With targets A, B and C where A has no usable address, B creates the batch and fills its
    // first mail, and C adds a second. Creating the batch before the loop would leave an
    // unaddressed mail when nobody can be reached.
    if (premier)
      lot = TEnvoiCourriersHtml::CreateStd(
          *FBaseXiUTI.GetDictionnaireExtensions().Get<IInformationApplication>(false));
    TCourrierHtml& courrier = premier ? lot->GetPremierCourrier() : lot->AjouterCourrier();
    courrier.FObjet = titre;
    courrier.SetContenuHtml(corps);
    // Each mail carries a single recipient, so the targets do not see each other's addresses.
    courrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", adresse), gdeDirect);
    courrier.Finaliser(date);
  }
  // No target to mail: no batch.
  if (lot) FGestionEnvoiMail->Envoyer(std::move(lot));
}

}  // namespace ql
