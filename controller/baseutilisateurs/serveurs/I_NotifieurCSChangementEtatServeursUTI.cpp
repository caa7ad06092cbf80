/*
 * Instantiates the invocation code of the state-change notification contract, outside its header.
 */
#include "controller/baseutilisateurs/serveurs/I_NotifieurCSChangementEtatServeursUTI.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifieurCSChangementEtatServeursUTI)

}  // namespace ql
