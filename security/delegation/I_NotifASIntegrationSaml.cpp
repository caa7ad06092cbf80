/*
 * Generates the invocable-service side of the SAML metadata check notifications.
 */
#include "security/delegation/I_NotifASIntegrationSaml.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifASIntegrationSaml)

}  // namespace ql
