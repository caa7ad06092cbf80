/*
 * Keeps in a single source file the macro-generated invocation and rights parts of the publication
 * service.
 */
#include "controller/servicesdistants/console/I_ServiceASPublicationServeurLicences.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceASPublicationServeurLicences)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceASPublicationServeurLicences)

}  // namespace ql
