/*
 * Assembles the user base from the bottom up, each object being built over those before it:
 * journal, current session, notifiers, secrets' encryption, session manager, base instantiator,
 * then the base. The slots carry these objects from one step to the next and on to later
 * installers, so the order of the steps is part of the contract. Last comes a subscriber that
 * links the base to the session manager, and the scope unsubscribes it.
 */
#include "controller/application/acces/InstallateurBaseUtilisateurs.h"

#include "controller/logins/AbonneGestionCachesSessions.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/servicesuti/InstanciateurBaseUTIKXControleur.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "controller/application/socle/InstallateurParametres.h"
#include "framework/systeme/QLPath.h"
#include "security/GestionChiffrementAsymCertificatBasNiveauServeur.h"
#include "security/GestionChiffrementAsymSecretChiffrementSymetriqueServeur.h"
#include "security/I_PersistanceEmpreinteCertificats.h"
#include "security/chiffrement/CertificatInstallation.h"

namespace ql {

namespace {

// The certificate-key access of the base keys: the settings' certificate
// when they name one, else this installation's own (made at its first
// start in the data root), never the shipped resource certificate, which
// only opens what it wrapped before.
IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> CertificatsClesBases(TContexteInstallationControleur& AContexte) {
  // Stays null when the context has no folders; the key access is then built without an
  // installation certificate.
  IPtr<ICertificat> installation;
  if (AContexte.Dossiers) {
    // Filled by the call to say whether the certificate was just made; nothing here depends on it.
    bool cree = false;
    installation = CertificatInstallation(
        TPath::Make(AContexte.Dossiers->GetDossierDonnees(), kFichierCertificatInstallation), cree);
  }
  return Creer<TGestionChiffrementAsymCertificatBasNiveauServeur>(
      AContexte.Dictionnaire.Get<IPersistanceEmpreinteCertificats>(true), kOptionMagasinsCertificatsControleur,
      std::move(installation));
}

}  // namespace

TPorteeEnregistrements InstallerBaseUtilisateurs(TContexteInstallationControleur& AContexte) {
  TComposantsControleur& composants = AContexte.Composants;
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  // Made first because the pointer is handed to the base instantiator below: created after that
  // point, the journal would reach it as null.
  composants.FJournalGestionJetons =
      CreerJournalPeriodique(AContexte, kJournalGestionJetons, kJournalGestionJetons, kOptionsJournalGestionJetons);
  portee.AuRetrait([&composants] { composants.FJournalGestionJetons = nullptr; });
  AContexte.Donner<siSessionCourante>(Creer<TGestionSessionCourante>());
  // Kept in a local and not in a slot, since only the session manager receives it here. The event
  // notifier gets a slot because the session manager, the instantiator and the user base must all
  // share the same one.
  const IPtr<INotifieurChangementSession> notifieurChangement = Creer<TNotifieurChangementSession>();
  AContexte.Donner<siNotifieurEvents>(Creer<TNotifieurEventImpactantSession>());
  AContexte.Donner<siChiffrementSecrets>(
      Creer<TGestionChiffrementAsymSecretChiffrementSymetriqueServeur>(CertificatsClesBases(AContexte)));
  // Has to precede the instantiator and the cache subscriber, which both read the siSessions slot.
  AContexte.Donner<siSessions>(Creer<TGestionSessionsUtilisateurs>(
      AContexte.Information, AContexte.Prendre<siSessionCourante>(), notifieurChangement,
      AContexte.Prendre<siNotifieurEvents>(), AContexte.Prendre<siDeconnexions>(), nullptr));
  // The collaborators are given by position, so their order must follow the declaration of
  // TypeCollaborateursBaseUTIControleur. The dictionary goes in by address and must outlive
  // whoever keeps that pointer.
  const IPtr<TInstanciateurBaseUTIKXControleur> instanciateurBase = Creer<TInstanciateurBaseUTIKXControleur>(
      AContexte.Information, AContexte.Prendre<siSessions>(), AContexte.Prendre<siNotifieurEvents>(),
      TypeCollaborateursBaseUTIControleur{
          AContexte.Prendre<siChiffrementSecrets>(), AContexte.Prendre<siDeconnexions>(),
          AContexte.Prendre<siHebergement>(), AContexte.Prendre<siJournalChangementsMdP>(),
          composants.FJournalGestionJetons, AContexte.Dossiers, AContexte.Prendre<siEnvoiMail>(),
          AContexte.Prendre<siJournalException>(),
          IPtr<IListeFournisseurLogStatistiques>(composants.FListeFournisseursLogStatistiques),
          AContexte.Prendre<siSessionsHttp>(), &AContexte.Dictionnaire});
  // The file name comes out as "Planning.profils"; the first constant is made a String because two
  // character arrays cannot be added. The global event manager is required here.
  AContexte.Donner<siBaseUtilisateurs>(Creer<TGestionBaseUtilisateurs>(
      AContexte.Information, instanciateurBase, AContexte.Dictionnaire.Get<IGestionGlobaleEvenements>(false),
      AContexte.Prendre<siNotifieurEvents>(), AContexte.Dossiers,
      String(kNomBaseUtilisateurs) + kExtensionBaseUtilisateurs, false));
  portee.Enregistrer({IGestionBaseUtilisateurs::IID, IGestionNetBaseUtilisateurs::IID},
                     AContexte.Prendre<siBaseUtilisateurs>());
  // The session manager is set before the subscription is opened, so a notification cannot find
  // the subscriber without the caches it has to update.
  auto abonneCaches = std::make_unique<TAbonneGestionCachesSessionsBaseUTI>(AContexte.Prendre<siBaseUtilisateurs>());
  abonneCaches->SetGestionCachesSessionsUtilisateurs(AContexte.Prendre<siSessions>());
  abonneCaches->GererAbonnement(true);
  // The list becomes the owner and the local pointer is empty from here on.
  composants.FAbonnesGestionCachesSessions.push_back(std::move(abonneCaches));
  // Before the user base goes.
  portee.AuRetrait([&composants] {
    // Goes through the whole shared list, not just the subscriber added above. All are
    // unsubscribed before any is destroyed.
    for (const std::unique_ptr<TAbonneGestionCachesSessions>& abonne : composants.FAbonnesGestionCachesSessions)
      abonne->GererAbonnement(false);
    composants.FAbonnesGestionCachesSessions.clear();
  });
  return portee;
}

}  // namespace ql
