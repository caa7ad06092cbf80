/*
 * Generates the invocation code and declares the rights of the user contract and its asynchronous
 * twin, in one translation unit.
 */
#include "controller/baseutilisateurs/contrats/I_ServiceUtilisateur.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceUtilisateur)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceUtilisateur)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceUtilisateurAsync)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceUtilisateurAsync)

}  // namespace ql
