/*
 * Instantiates the generated invocation support of the copy-closing signal, once for the program.
 */
#include "data/administration/I_ServiceSignalementNetBaseDistante.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceSignalementNetBaseDistante)

}  // namespace ql
