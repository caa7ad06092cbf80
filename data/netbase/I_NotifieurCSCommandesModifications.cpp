/*
 * Holds the implementation half of the invocable service declared in the header.
 */
#include "data/netbase/I_NotifieurCSCommandesModifications.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifieurCSCommandesModifications)

}  // namespace ql
