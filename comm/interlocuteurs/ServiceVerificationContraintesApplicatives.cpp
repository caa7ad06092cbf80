/*
 * Expands the invocation and rights macros of IServiceVerificationContraintesApplicatives in a
 * single translation unit.
 */
#include "comm/interlocuteurs/ServiceVerificationContraintesApplicatives.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceVerificationContraintesApplicatives)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceVerificationContraintesApplicatives)

}  // namespace ql
