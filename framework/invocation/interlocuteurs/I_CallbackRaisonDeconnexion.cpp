/*
 * Compiles and registers the generated call code of the disconnection-reason callback.
 */
#include "framework/invocation/interlocuteurs/I_CallbackRaisonDeconnexion.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackRaisonDeconnexion)

}  // namespace ql
