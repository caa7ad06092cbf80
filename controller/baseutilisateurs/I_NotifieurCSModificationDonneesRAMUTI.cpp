/*
 * Expands the invocable-service implementation of the server-state notifier in one translation
 * unit.
 */
#include "controller/baseutilisateurs/I_NotifieurCSModificationDonneesRAMUTI.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifieurCSModificationDonneesRAMUTI)

}  // namespace ql
