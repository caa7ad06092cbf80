/*
 * Expands, for each of the two notification interfaces, the implementation macro that pairs with
 * its QL_SERVICE_INVOCABLE declaration.
 */
#include "data/sessions/I_NotifSession.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifSession)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifImpactSessionsUtilisateur)

}  // namespace ql
