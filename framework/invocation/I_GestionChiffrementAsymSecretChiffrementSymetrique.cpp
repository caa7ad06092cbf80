/*
 * Supplies the invocable-service implementation of the secrets management interface through the
 * library's macro.
 */
#include "framework/invocation/I_GestionChiffrementAsymSecretChiffrementSymetrique.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IGestionChiffrementAsymSecretChiffrementSymetrique)

}  // namespace ql
