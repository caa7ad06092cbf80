/*
 * Generates and registers the progress factory's service implementation, in this single place.
 */
#include "framework/invocation/services/DeclarationFabriqueProgressionAsync.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IFabriqueProgressionAsync)

}  // namespace ql
