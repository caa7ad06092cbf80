#include "controller/servicesdistants/console/I_ServiceASPublicationServeurLicences.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceASPublicationServeurLicences)

}  // namespace ql
