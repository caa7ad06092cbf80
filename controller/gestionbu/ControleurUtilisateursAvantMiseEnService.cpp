/*
 * Vetoes putting the user base into service by throwing from QueryActivation; returning normally
 * is the consent.
 */
#include "controller/gestionbu/ControleurUtilisateursAvantMiseEnService.h"

#include "comm/administration/ErreursActivationDesactivationServeur.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"

namespace ql {

void TControleurUtilisateursAvantMiseEnService::QueryActivation(const TypeContexteActivation&) {
  // A missing manager, base or user table each leaves a null pointer, which falls through to the
  // refusal below instead of letting the activation pass.
  TBaseXiUTI* const base = FGestionBase ? FGestionBase->GetBase() : nullptr;
  const TXiUtilisateur* const utilisateurs = base != nullptr ? base->GetTable<TXiUtilisateur>() : nullptr;
  // Skipping the users whose connection is forbidden.
  if (utilisateurs != nullptr && utilisateurs->ExisteSuperAdministrateurValide(true)) return;
  // The message is two resource strings on separate lines.
  throw EErreurMiseEnServiceMdPAdminNonValide(
      ChargerChaineRessource(ControleurUtilisateursAvantMiseEnService_RS_AucunSuperAdministrateur) + u"\r\n" +
      ChargerChaineRessource(ControleurUtilisateursAvantMiseEnService_RS_IdentifiantsAdministratifs));
}

}  // namespace ql
