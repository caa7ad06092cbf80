/*
 * Each call makes a String of the identifier and hands it to the set, whose own answer is returned
 * as is.
 */
#include "web/http/ActivationFonctionnalite.h"

namespace ql {

bool TActivationFonctionnalite::SetActivation(StringView AIdentifiant, bool AActif) {
  return AActif ? FFonctionnalitesActives.Add(String(AIdentifiant))
                : FFonctionnalitesActives.Remove(String(AIdentifiant));
}

bool TActivationFonctionnalite::GetActivation(StringView AIdentifiant) {
  return FFonctionnalitesActives.Contains(String(AIdentifiant));
}

}  // namespace ql
