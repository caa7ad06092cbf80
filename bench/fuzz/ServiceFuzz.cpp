// The generated implementations of the fuzz targets' services.
#include "ServiceFuzz.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql::fuzz {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IRappelFuzz)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceFuzz)

}  // namespace ql::fuzz
