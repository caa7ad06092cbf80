/*
 * Holds the single implementation of the invocable service for the command-execution subscribers.
 */
#include "data/netdonnees/Type_EvenementExecutionCommandes.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IAbonneExecutionCommandesSurClient)

}  // namespace ql
