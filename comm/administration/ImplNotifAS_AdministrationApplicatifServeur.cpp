/*
 * Expands, outside the header, the implementation half of the invocable declaration of the
 * name-change notification.
 */
#include "comm/administration/ImplNotifAS_AdministrationApplicatifServeur.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifieurCSAdministrationApplicatifServeur)

}  // namespace ql
