/*
 * Expands the implementation macro once for each of the three contracts on groups and assignments
 * declared in the header.
 */
#include "controller/baseutilisateurs/contrats/I_ServicesGroupesAffectations.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceGroupeUtilisateurs)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceAffectationUtilisateur)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceModeleAffectationUtilisateur)

}  // namespace ql
