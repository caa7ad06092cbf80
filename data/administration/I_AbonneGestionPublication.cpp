/*
 * Generates the invocation support of the publication participants' interface and makes the
 * multicaster that forwards calls to them.
 */
#include "data/administration/I_AbonneGestionPublication.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IAbonneGestionPublication)

IPtr<IInvocateurMultipleInterface> ListeAbonnesGestionPublication() {
  return TInvocateurMultiple::CreerInvocateur<IAbonneGestionPublication>(geiAbandonner);
}

}  // namespace ql
