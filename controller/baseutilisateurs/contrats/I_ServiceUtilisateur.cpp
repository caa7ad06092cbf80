#include "controller/baseutilisateurs/contrats/I_ServiceUtilisateur.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceUtilisateur)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceUtilisateurAsync)

}  // namespace ql
