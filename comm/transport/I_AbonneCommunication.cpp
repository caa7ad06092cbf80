/*
 * Expands the invocable-service implementation macro for the two subscriber interfaces declared in
 * the header.
 */
#include "comm/transport/I_AbonneCommunication.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IAbonneCommunication)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IAbonneServiceAvecDemandesDifferees)

}  // namespace ql
