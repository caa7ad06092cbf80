/*
 * Expands the invocable-service implementation of IServiceServeurDonnees in one translation unit.
 */
#include "controller/baseutilisateurs/I_ServicesBaseUtilisateurs.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceServeurDonnees)

}  // namespace ql
