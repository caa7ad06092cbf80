#include "comm/interlocuteurs/ServiceGestionProxies.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceGestionProxies)

}  // namespace ql
