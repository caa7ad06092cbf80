/*
 * Provides the single expansion of the invocation and rights macros for the service that stops and
 * labels the controller.
 */
#include "controller/servicesdistants/console/I_ServiceAdministrationApplicatifServeur.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceAdministrationApplicatifServeur)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceAdministrationApplicatifServeur)

}  // namespace ql
