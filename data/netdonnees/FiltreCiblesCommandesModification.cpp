/*
 * Keeps a sorted list of peers and uses it to veto sends. Contient and Retirer search by halves,
 * so they depend on the order Ajouter maintains.
 */
#include "data/netdonnees/FiltreCiblesCommandesModification.h"

#include <algorithm>

namespace ql {

void TCiblesCommandes::Ajouter(const TGUID& AId) {
  if (AId.EstNul()) return;
  const auto place = std::lower_bound(FCibles.begin(), FCibles.end(), AId);
  // The place is the first element not less than AId, so adding B to {A, C} inserts before C.
  if (place == FCibles.end() || *place != AId) FCibles.insert(place, AId);
}

void TCiblesCommandes::Retirer(const TGUID& AId) {
  const auto place = std::lower_bound(FCibles.begin(), FCibles.end(), AId);
  if (place != FCibles.end() && *place == AId) FCibles.erase(place);
}

bool TCiblesCommandes::Contient(const TGUID& AId) const {
  return std::binary_search(FCibles.begin(), FCibles.end(), AId);
}

void TFiltreCiblesCommandesModification::SurEnvoiNotification(const IPtr<IInterlocuteur>&, const TGUID& AIdCible,
                                                               int32_t AAutorisations, bool& AAutoriserEnvoi) {
  // Only ever narrows: a send already refused stays refused.
  if (AAutoriserEnvoi && (AAutorisations & kAutorisationCommandesModification) != 0)
    AAutoriserEnvoi = FCibles.Contient(AIdCible);
}

}  // namespace ql
