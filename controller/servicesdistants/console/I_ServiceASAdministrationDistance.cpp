/*
 * Instantiates the invocation and access-right macros of the remote administration's TCP settings
 * service, in one translation unit.
 */
#include "controller/servicesdistants/console/I_ServiceASAdministrationDistance.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceASAdministrationDistance)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceASAdministrationDistance)

}  // namespace ql
