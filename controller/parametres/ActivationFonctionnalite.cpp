/*
 * Keeps the identifiers of the active features in one set: switching on adds, switching off
 * removes, and a query tests membership.
 */
#include "controller/parametres/ActivationFonctionnalite.h"

namespace ql {

void TActivationFonctionnalite::SetActivation(StringView AIdentifiant, bool AActif) {
  if (AActif)
    FFonctionnalitesActives.Add(String(AIdentifiant));
  else
    FFonctionnalitesActives.Remove(String(AIdentifiant));
}

bool TActivationFonctionnalite::GetActivation(StringView AIdentifiant) {
  return FFonctionnalitesActives.Contains(String(AIdentifiant));
}

}  // namespace ql
