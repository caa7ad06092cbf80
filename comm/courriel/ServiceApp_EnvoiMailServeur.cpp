/*
 * Expands by macro the implementation half of IServiceEnvoiMailServeur's declaration as invocable.
 */
#include "comm/courriel/ServiceApp_EnvoiMailServeur.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceEnvoiMailServeur)

}  // namespace ql
