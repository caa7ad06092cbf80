/*
 * Holds the implementation half of the settings interface's service declaration, in one macro.
 */
#include "comm/http/I_SWClientsHttp.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ISWClientsHttp)

}  // namespace ql
