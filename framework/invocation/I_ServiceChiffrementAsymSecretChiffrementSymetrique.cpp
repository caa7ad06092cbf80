/*
 * Compiles the generated call code of the secret-encryption service and registers it by GUID.
 */
#include "framework/invocation/I_ServiceChiffrementAsymSecretChiffrementSymetrique.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceChiffrementAsymSecretChiffrementSymetrique)

}  // namespace ql
