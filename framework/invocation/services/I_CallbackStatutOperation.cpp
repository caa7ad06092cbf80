/*
 * Expands the implementation macro that pairs with the header's QL_SERVICE_INVOCABLE declaration.
 */
#include "framework/invocation/services/I_CallbackStatutOperation.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackStatutOperation)

}  // namespace ql
