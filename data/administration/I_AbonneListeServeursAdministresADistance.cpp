/*
 * Instantiates the generated invocation support of the server list events, once for the program.
 */
#include "data/administration/I_AbonneListeServeursAdministresADistance.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IAbonneListeServeursAdministresADistance)

}  // namespace ql
