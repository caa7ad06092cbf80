/*
 * Expands the implementation macro once for each of the six service contracts declared in the
 * header, so their out-of-line definitions belong to this one source file.
 */
#include "controller/baseutilisateurs/contrats/I_ServicesFamillesLieuxBU.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceFamilleBU)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceSousFamilleBU)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceRelationFamilleBU)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServicePaysBU)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceRegionBU)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceVilleBU)

}  // namespace ql
