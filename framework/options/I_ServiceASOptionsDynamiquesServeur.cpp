/*
 * Supplies the implementation side of the service interface declared in the header.
 */
#include "framework/options/I_ServiceASOptionsDynamiquesServeur.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceASOptionsDynamiquesServeur)

}  // namespace ql
