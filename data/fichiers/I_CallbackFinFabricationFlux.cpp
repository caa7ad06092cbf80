/*
 * Supplies the macro-generated service implementation of the end-of-stream-build callback
 * interface.
 */
#include "data/fichiers/I_CallbackFinFabricationFlux.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackFinFabricationFlux)

}  // namespace ql
