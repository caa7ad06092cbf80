/*
 * Expands once, outside the header, the invocation and rights macros of the WS-Federation metadata
 * service.
 */
#include "controller/servicesdistants/console/I_ServiceASIntegrationWsFed.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceASIntegrationWsFed)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceASIntegrationWsFed)

}  // namespace ql
