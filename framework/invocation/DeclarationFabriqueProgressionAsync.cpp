/*
 * Supplies the invocable-service implementation of IFabriqueProgressionAsync through the library's
 * macro.
 */
#include "framework/invocation/DeclarationFabriqueProgressionAsync.h"

#include "framework/invocation/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IFabriqueProgressionAsync)

}  // namespace ql
