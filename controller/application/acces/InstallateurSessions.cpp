#include "controller/application/acces/InstallateurSessions.h"

#include "controller/logins/InstanciateurQuiAdministratif.h"
#include "controller/logins/InstanciateurQuiApplication.h"
#include "controller/logins/RemplisseurSessionApplicative.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "data/sessions/GestionDonneesAnnexesPreferencesLinguistiques.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/invocation/GestionDonneesAnnexesComposee.h"

namespace ql {

TPorteeEnregistrements InstallerSessions(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  const IPtr<IGestionSessionsUtilisateurs>& sessions = AContexte.Sessions;
  sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdministratif>(AContexte.BaseUtilisateurs));
  sessions->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdministratifBaseUTIKX>(AContexte.BaseUtilisateurs));
  sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiApplication>(AContexte.Information));
  sessions->AjouterRemplisseurSession(Creer<TRemplisseurSessionApplicative>());
  portee.Enregistrer(IGestionSessionsUtilisateurs::IID, sessions);
  sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdminServeurPremiereConnexion>());
  sessions->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdminServeurPremiereConnexion>());
  AContexte.Composants.FInterlocuteur->SetGestionDonneesAnnexes(
      Creer<TGestionDonneesAnnexesComposee>(std::vector<IPtr<IGestionDonneesAnnexes>>{
          Creer<TGestionDonneesAnnexesPreferencesLinguistiques>(true),
          Creer<TGestionDonneesAnnexesSession>(sessions, true)}));
  return portee;
}

}  // namespace ql
