/*
 * Provides the single program-wide implementation of the invocation support that the header
 * declares for the five record services of the base.
 */
#include "controller/messagerie/bbee/I_ServicesEnregistrementsBBEE.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceExpediteur)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceCleChiffrement)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceEmail)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceDestinataire)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceQuestionSecrete)

}  // namespace ql
