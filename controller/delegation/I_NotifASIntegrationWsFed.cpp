/*
 * Supplies the invocable-service code behind the metadata check notification's header declaration.
 */
#include "controller/delegation/I_NotifASIntegrationWsFed.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifASIntegrationWsFed)

}  // namespace ql
