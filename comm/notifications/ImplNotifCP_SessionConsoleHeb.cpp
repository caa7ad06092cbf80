/*
 * Expands the implementation macro of the session notification's invocable interface once.
 */
#include "comm/notifications/ImplNotifCP_SessionConsoleHeb.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifCPSessionConsoleHeb)

}  // namespace ql
