/*
 * Gives the user-base import and merge service its out-of-line macro definitions, for invocation
 * and rights.
 */
#include "controller/servicesdistants/console/I_ServiceASImportUtilisateurs.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceASImportUtilisateurs)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceASImportUtilisateurs)

}  // namespace ql
