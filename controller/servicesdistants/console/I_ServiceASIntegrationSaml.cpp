/*
 * Carries the macro expansions that the SAML metadata check's interface needs once, outside its
 * header.
 */
#include "controller/servicesdistants/console/I_ServiceASIntegrationSaml.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceASIntegrationSaml)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceASIntegrationSaml)

}  // namespace ql
