/*
 * Builds and throws the hash table's list and range errors from resource strings, keeping that
 * code out of the header's templates.
 */
#include "framework/containers/Generics.TableHachage.h"

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql::detail::hachage {

void LeverDoublon() {
  throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_DoublonsNonAutorises));
}

void LeverCapaciteHorsLimites() {
  throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
}

}  // namespace ql::detail::hachage
