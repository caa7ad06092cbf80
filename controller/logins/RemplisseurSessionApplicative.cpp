/*
 * Gives the application's own session its rights, each a new object attached under the IID of the
 * interface it answers. The session is recognised by the class of its who-object alone, and none
 * of these rights is handed a user base or a who-object, unlike those of the console's fillers.
 */
#include "controller/logins/RemplisseurSessionApplicative.h"

#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/logins/InstanciateurQuiApplication.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "security/droits/DroitsAdministrationServeur.h"

namespace ql {

bool TRemplisseurSessionApplicative::ConcerneSession(const IPtr<ISessionUtilisateur>& ASession) {
  // A class derived from TQuiApplication passes too; a session without a who-object is refused.
  return dynamic_cast<TQuiApplication*>(ASession->GetQui()) != nullptr;
}

void TRemplisseurSessionApplicative::RemplirSession(const IPtr<ISessionUtilisateur>& ASession) {
  ASession->AjouterExtension(IDroitGestionServeur::IID, Creer<TDroitGestionServeurApplication>());
  ASession->AjouterExtension(IDroitGestionSecuriteUTI::IID, Creer<TDroitGestionSecuriteUTIApplication>());
  ASession->AjouterExtension(IDroitAdministrationUtilisateurs::IID, Creer<TDroitAdministrationUtilisateurs>());
  ASession->AjouterExtension(IDroitBEE::IID, Creer<TDroitBEE>());
  ASession->AjouterExtension(IDroitGestionNotifsApplicatives::IID, Creer<TDroitGestionNotifsApplicativesApplication>());
  ASession->AjouterExtension(IDroitsImportExportBaseProduit::IID, Creer<TDroitsImportExportBaseProduitApplication>());
}

}  // namespace ql
