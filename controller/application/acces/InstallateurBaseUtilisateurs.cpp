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
  IPtr<ICertificat> installation;
  if (AContexte.Dossiers) {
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
  composants.FJournalGestionJetons =
      CreerJournalPeriodique(AContexte, kJournalGestionJetons, kJournalGestionJetons, kOptionsJournalGestionJetons);
  portee.AuRetrait([&composants] { composants.FJournalGestionJetons = nullptr; });
  AContexte.SessionCourante = Creer<TGestionSessionCourante>();
  const IPtr<INotifieurChangementSession> notifieurChangement = Creer<TNotifieurChangementSession>();
  AContexte.NotifieurEvents = Creer<TNotifieurEventImpactantSession>();
  AContexte.ChiffrementSecrets =
      Creer<TGestionChiffrementAsymSecretChiffrementSymetriqueServeur>(CertificatsClesBases(AContexte));
  AContexte.Sessions = Creer<TGestionSessionsUtilisateurs>(AContexte.Information, AContexte.SessionCourante,
                                                           notifieurChangement, AContexte.NotifieurEvents,
                                                           AContexte.Deconnexions, nullptr);
  const IPtr<TInstanciateurBaseUTIKXControleur> instanciateurBase = Creer<TInstanciateurBaseUTIKXControleur>(
      AContexte.Information, AContexte.Sessions, AContexte.NotifieurEvents,
      TypeCollaborateursBaseUTIControleur{
          AContexte.ChiffrementSecrets, AContexte.Deconnexions, AContexte.Hebergement, AContexte.JournalChangementsMdP,
          composants.FJournalGestionJetons, AContexte.Dossiers, AContexte.EnvoiMail, AContexte.JournalException,
          IPtr<IListeFournisseurLogStatistiques>(composants.FListeFournisseursLogStatistiques),
          AContexte.SessionsHttp, &AContexte.Dictionnaire});
  AContexte.BaseUtilisateurs = Creer<TGestionBaseUtilisateurs>(
      AContexte.Information, instanciateurBase, AContexte.Dictionnaire.Get<IGestionGlobaleEvenements>(false),
      AContexte.NotifieurEvents, AContexte.Dossiers, String(kNomBaseUtilisateurs) + kExtensionBaseUtilisateurs, false);
  portee.Enregistrer({IGestionBaseUtilisateurs::IID, IGestionNetBaseUtilisateurs::IID}, AContexte.BaseUtilisateurs);
  auto abonneCaches = std::make_unique<TAbonneGestionCachesSessionsBaseUTI>(AContexte.BaseUtilisateurs);
  abonneCaches->SetGestionCachesSessionsUtilisateurs(AContexte.Sessions);
  abonneCaches->GererAbonnement(true);
  composants.FAbonnesGestionCachesSessions.push_back(std::move(abonneCaches));
  // Before the user base goes.
  portee.AuRetrait([&composants] {
    for (const std::unique_ptr<TAbonneGestionCachesSessions>& abonne : composants.FAbonnesGestionCachesSessions)
      abonne->GererAbonnement(false);
    composants.FAbonnesGestionCachesSessions.clear();
  });
  return portee;
}

}  // namespace ql
