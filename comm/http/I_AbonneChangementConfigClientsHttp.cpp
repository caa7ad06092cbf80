/*
 * Holds the implementation half of the subscriber interface's service declaration, in one macro.
 */
#include "comm/http/I_AbonneChangementConfigClientsHttp.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IAbonneChangementConfigClientsHttp)

}  // namespace ql
