/*
 * Supplies the invocation code for the service whose methods the header lists.
 */
#include "framework/authentification/I_ServiceASGestionDelegationsAuthentifications.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceASGestionDelegationsAuthentifications)

}  // namespace ql
