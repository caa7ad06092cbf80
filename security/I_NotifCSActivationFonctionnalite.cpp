/*
 * Supplies the implementation side of the feature-change notification as an invocable service.
 */
#include "security/I_NotifCSActivationFonctionnalite.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifCSActivationFonctionnalite)

}  // namespace ql
