#include "comm/interlocuteurs/ServiceVerificationContraintesApplicatives.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceVerificationContraintesApplicatives)

}  // namespace ql
