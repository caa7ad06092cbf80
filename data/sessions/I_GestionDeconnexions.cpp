/*
 * Emits the invocable-service implementation matching the header's QL_SERVICE_INVOCABLE
 * declaration of IAbonneDeconnexions.
 */
#include "data/sessions/I_GestionDeconnexions.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IAbonneDeconnexions)

}  // namespace ql
