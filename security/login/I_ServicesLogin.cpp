/*
 * Expands the implementation macro once for each interface the header declares with
 * QL_SERVICE_INVOCABLE; an interface added there needs its line here too.
 */
#include "security/login/I_ServicesLogin.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackCreationSessionUtilisateurHttp)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackLoginCas)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceLoginCAS)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceLoginSaml)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceLoginWsFed)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceLoginQuorlaneAsync)

}  // namespace ql
