/*
 * Expands the invocation and rights macros of IServiceGestionProxies in a single translation unit.
 */
#include "comm/interlocuteurs/ServiceGestionProxies.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceGestionProxies)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceGestionProxies)

}  // namespace ql
