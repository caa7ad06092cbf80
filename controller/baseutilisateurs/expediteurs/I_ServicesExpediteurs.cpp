/*
 * Holds the invocable implementations of the four sender contracts, two of them asynchronous, and
 * has no logic of its own.
 */
#include "controller/baseutilisateurs/expediteurs/I_ServicesExpediteurs.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceCompteExpediteur)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceCompteExpediteurAsync)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceInformationsExpediteur)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceInformationsExpediteurAsync)

}  // namespace ql
