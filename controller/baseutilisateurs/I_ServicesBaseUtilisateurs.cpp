#include "controller/baseutilisateurs/I_ServicesBaseUtilisateurs.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceUtilisateur)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceGroupeUtilisateurs)

}  // namespace ql
