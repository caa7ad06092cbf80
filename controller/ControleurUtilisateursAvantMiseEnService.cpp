/*
 * Refuses an activation, by throwing, unless the user base lists at least one active
 * super-administrator.
 */
#include "controller/ControleurUtilisateursAvantMiseEnService.h"

#include "comm/ErreursActivationDesactivationServeur.h"
#include "controller/BaseXiUTI.h"
#include "controller/TablesUtilisateursBU.h"

namespace ql {

void TControleurUtilisateursAvantMiseEnService::QueryActivation(const TypeContexteActivation&) {
  // A null manager, base or users table ends up as a null table here, and so counts as having no
  // super-administrator: the activation is refused.
  TBaseXiUTI* const base = FGestionBase ? FGestionBase->GetBase() : nullptr;
  const TXiUtilisateur* const utilisateurs = base != nullptr ? base->GetTable<TXiUtilisateur>() : nullptr;
  if (utilisateurs != nullptr && !utilisateurs->ListerSuperAdministrateursActifs().empty()) return;
  throw EErreurMiseEnServiceMdPAdminNonValide(
      ChargerChaineRessource(ControleurUtilisateursAvantMiseEnService_RS_AucunSuperAdministrateur) + u"\r\n" +
      ChargerChaineRessource(ControleurUtilisateursAvantMiseEnService_RS_IdentifiantsAdministratifs));
}

}  // namespace ql
