#include "controller/application/acces/InstallateurSessions.h"

#include "controller/gestionbu/DonneesAnnexesBaseUTI.h"
#include "controller/logins/InstanciateurQuiAdministratif.h"
#include "controller/logins/InstanciateurQuiApplication.h"
#include "controller/logins/RemplisseurSessionApplicative.h"
#include "controller/logins/RemplisseursSessionConsole.h"

namespace ql {

TPorteeEnregistrements InstallerSessions(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  const IPtr<IGestionSessionsUtilisateurs>& sessions = AContexte.Prendre<siSessions>();
  // Last of this scope's undoing: the sessions and the instantiators and
  // fillers added below hold the user base, which holds the sessions. The
  // run's stop closes them already; a start that fails after this point
  // never reaches it, and the cycle would outlive the application.
  portee.AuRetrait([sessions] { sessions->FermerToutesSessions(); });
  sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdministratif>(AContexte.Prendre<siBaseUtilisateurs>()));
  sessions->AjouterRemplisseurSession(
      Creer<TRemplisseurSessionAdministratifBaseUTIKX>(AContexte.Prendre<siBaseUtilisateurs>()));
  sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiApplication>(AContexte.Information));
  sessions->AjouterRemplisseurSession(Creer<TRemplisseurSessionApplicative>());
  // The first connection's administrator is a session of the administration
  // HTTP server only: no executable's login over TCP or the pipe becomes it.
  sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdminServeurPremiereConnexion>(true));
  sessions->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdminServeurPremiereConnexion>());
  // Registered once its makers and fillers are all there.
  portee.Enregistrer(IGestionSessionsUtilisateurs::IID, sessions);
  AContexte.Composants.FInterlocuteur->SetGestionDonneesAnnexes(CreerGestionDonneesAnnexesBaseUTI(false, sessions));
  return portee;
}

}  // namespace ql
