/*
 * Maps a capability value to the one operation of the right object that answers for it.
 */
#include "framework/invocation/sessions/I_DroitsAdministration.h"

namespace ql {

bool AccordeCapacite(IDroitAdministrationServeur& ADroit, TypeCapaciteAdministrationServeur ACapacite) {
  switch (ACapacite) {
    case TypeCapaciteAdministrationServeur::ConfigurerBaseCourriers: return ADroit.PeutConfigurerBaseCourriers();
    case TypeCapaciteAdministrationServeur::AdministrerServeur: return ADroit.PeutAdministrerServeur();
    case TypeCapaciteAdministrationServeur::GererMiseEnService: return ADroit.PeutGererMiseEnService();
    case TypeCapaciteAdministrationServeur::ArreterServeur: return ADroit.PeutArreterServeur();
    case TypeCapaciteAdministrationServeur::CreerPremierSuperAdministrateur:
      return ADroit.PeutCreerPremierSuperAdministrateur();
  }
  // Reached only by a value outside the five enumerators, such as 7 cast to the type: it is
  // refused.
  return false;
}

}  // namespace ql
