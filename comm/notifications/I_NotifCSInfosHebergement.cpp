/*
 * Expands the implementation macro of the hosting notification's invocable interface once.
 */
#include "comm/notifications/I_NotifCSInfosHebergement.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifCSInfosHebergement)

}  // namespace ql
