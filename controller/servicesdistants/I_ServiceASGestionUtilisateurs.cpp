/*
 * Expands, in a single translation unit, the invocation and rights macros of the service
 * interface.
 */
#include "controller/servicesdistants/I_ServiceASGestionUtilisateurs.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceASGestionUtilisateurs)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceASGestionUtilisateurs)

}  // namespace ql
