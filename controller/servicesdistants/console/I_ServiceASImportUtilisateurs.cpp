#include "controller/servicesdistants/console/I_ServiceASImportUtilisateurs.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceASImportUtilisateurs)

}  // namespace ql
