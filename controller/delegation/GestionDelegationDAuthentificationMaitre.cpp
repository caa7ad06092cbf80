/*
 * Repeats to the product's web servers the three changes the base holder makes locally. Each
 * override runs the base operation first, so an exception there leaves before anything is
 * journalled or sent. It then looks up the multicast target, returns quietly if there is none, and
 * otherwise writes the journal line before sending. No target is kept between calls.
 */
#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"

#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "controller/delegation/I_NotifCSParametrageDelegation.h"
#include "framework/base/Format.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/texte/ConversionChaine.h"

namespace ql {

// Resolved afresh at each call, so an interlocutor registered or gone since the last change is
// taken into account; nil also covers one without a notification invoker.
IPtr<INotifCSParametrageDelegation> TGestionDelegationDAuthentificationMaitre::ServeursWeb() {
  const IPtr<IInterlocuteur> interlocuteur = ChercherInterlocuteurParRoles(kRolesServeursWebDelegation);
  if (!interlocuteur) return nullptr;
  TGestionnaireInvocateursMultiplesCS* const notifications = interlocuteur->GetNotificationsCS();
  if (notifications == nullptr) return nullptr;
  return notifications->GetInvocateur<INotifCSParametrageDelegation>()->InvocateurDe<INotifCSParametrageDelegation>();
}

void TGestionDelegationDAuthentificationMaitre::SetCertificat(IPtr<ICertificat> ACertificat) {
  // Passed by copy, not moved, because the thumbprint below still needs the certificate.
  TCommunDelegationDAuthentification::SetCertificat(ACertificat);
  const IPtr<INotifCSParametrageDelegation> serveurs = ServeursWeb();
  if (!serveurs) return;
  const std::vector<uint8_t> empreinte = THlpCertificat::EmpreinteDeCertificat(ACertificat, kAlgorithmeEmpreinteSHA1);
  Journaliser(Format(GestionDelegationDAuthentificationMaitre_RS_NotificationCertificat_S,
                     TableauOctetsEnHexa(empreinte, true)));
  // Only the raw SHA-1 bytes travel, not the certificate; the hexadecimal form serves the journal.
  serveurs->SurModificationCertificat(empreinte);
}

void TGestionDelegationDAuthentificationMaitre::SetParametresDelegation(
    const IPtr<IParametresDelegationAuthentification>& AParametres) {
  TCommunDelegationDAuthentification::SetParametresDelegation(AParametres);
  const IPtr<INotifCSParametrageDelegation> serveurs = ServeursWeb();
  if (!serveurs) return;
  Journaliser(Format(GestionDelegationDAuthentificationMaitre_RS_NotificationParametrage_SSS, AParametres->GetNom(),
                     AParametres->GetIdParametres().EnTexte(), NomTypeDelegation(AParametres->GetProtocole())));
  // The caller's own object is sent, not one looked up again in the list.
  serveurs->SurModification(AParametres);
}

void TGestionDelegationDAuthentificationMaitre::SupprimerParametres(TypeDelegationAuthentification AProtocole,
                                                                    const TGUID& AIdParametres) {
  TCommunDelegationDAuthentification::SupprimerParametres(AProtocole, AIdParametres);
  const IPtr<INotifCSParametrageDelegation> serveurs = ServeursWeb();
  if (!serveurs) return;
  Journaliser(Format(GestionDelegationDAuthentificationMaitre_RS_NotificationSuppression_SS, AIdParametres.EnTexte(),
                     NomTypeDelegation(AProtocole)));
  // The configuration has already been removed, so protocol and identifier alone designate it.
  serveurs->SurSuppression(AProtocole, AIdParametres);
}

}  // namespace ql
