/*
 * Expands the service macro's implementation half for the security-change subscriber contract.
 */
#include "controller/baseutilisateurs/securite/I_AbonneChangementSecurite.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IAbonneChangementSecurite)

}  // namespace ql
