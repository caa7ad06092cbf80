/*
 * Keeps the latest report of each verifier in FRapports, under the verifier's identifier;
 * SignalerErreurs writes or erases the entry that GetRapport reads.
 */
#include "data/verification/RapporteurErreursVerification.h"

namespace ql {

void TRapporteurErreursVerification::SignalerErreurs(const String& ATitre, const IPtr<IResultat>& AResultat,
                                                     const String& AIdentifiant, bool AAfficher, bool APeriodique) {
  if (!AResultat) {
    FRapports.erase(AIdentifiant);
    return;
  }
  TypeRapportErreursVerification& rapport = FRapports[AIdentifiant];
  rapport = TypeRapportErreursVerification{ATitre, AResultat, APeriodique};
  if (AAfficher && FAffichage) FAffichage(rapport);
}

const TypeRapportErreursVerification* TRapporteurErreursVerification::GetRapport(const String& AIdentifiant) const {
  const auto trouve = FRapports.find(AIdentifiant);
  // Points into the map: another report under this identifier overwrites the target, and erasing
  // it leaves the pointer dangling.
  return trouve != FRapports.end() ? &trouve->second : nullptr;
}

}  // namespace ql
