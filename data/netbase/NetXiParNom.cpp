/*
 * Linear search through a table's references, matching on field name; the first match wins.
 */
#include "data/netbase/NetXiParNom.h"

#include <memory>

#include "data/tables/XiCS.h"
#include "framework/base/Chaine.h"
#include "framework/champs/InfoChamp.h"

namespace ql {

const TReferencement* ReferencementDuChamp(const TXiClientServeur_* ATable, std::string_view ANomChamp) {
  if (ATable == nullptr) return nullptr;
  const String nom = Latin1VersString(ANomChamp);
  for (const std::unique_ptr<TReferencement>& referencement : ATable->GetReferencements()) {
    const TInfoChamp* champ = referencement->GetChamp();
    // The table's unique_ptr keeps ownership: the returned pointer, which TNetXiParNom caches,
    // dangles if that reference is destroyed.
    if (champ != nullptr && champ->NomChamp() == nom) return referencement.get();
  }
  return nullptr;
}

}  // namespace ql
