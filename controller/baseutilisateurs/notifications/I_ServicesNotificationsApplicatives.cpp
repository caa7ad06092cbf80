/*
 * Expands the implementation half of the service macros, once for each of the three notification
 * contracts the header declares.
 */
#include "controller/baseutilisateurs/notifications/I_ServicesNotificationsApplicatives.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceNotificationApplicative)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceNotificationApplicativeAsync)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifNotificationApplicative)

}  // namespace ql
