/*
 * Supplies the implementation half of the invocable-service declarations of both account-security
 * callbacks.
 */
#include "security/I_CallbacksSecurisationCompte.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackReinitialisationMdpPin)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackVerifierCodeReinitialisationPIN)

}  // namespace ql
