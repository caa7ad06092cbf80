/*
 * Supplies the invocable-service implementation of ICallbackStatutOperation through the library's
 * macro.
 */
#include "framework/invocation/I_CallbackStatutOperation.h"

#include "framework/invocation/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackStatutOperation)

}  // namespace ql
