/*
 * Generates the invocation code of the import contract and declares its operations' rights once.
 */
#include "controller/baseutilisateurs/contrats/I_ServiceImportBaseUtilisateurs.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceImportBaseUtilisateurs)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceImportBaseUtilisateurs)

}  // namespace ql
