/*
 * Expands the implementation half of the invocable declaration of INotificationMessagesServeur.
 */
#include "comm/administration/ImplNotifAS_MessagesServeur.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotificationMessagesServeur)

}  // namespace ql
