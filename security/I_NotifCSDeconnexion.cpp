/*
 * Supplies the implementation side of the disconnection notifications as an invocable service.
 */
#include "security/I_NotifCSDeconnexion.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifCSDeconnexion)

}  // namespace ql
