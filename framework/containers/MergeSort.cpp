#include "framework/containers/MergeSort.h"

#include "framework/base/Exception.h"

namespace ql::detail {

void VerifierBornesTri(int32_t AIndexDebut, int32_t AIndexFin, int64_t ALongueur) {
  if (AIndexFin < AIndexDebut) throw Exception(ChargerChaineRessource(MergeSort_RS_DebutApresFin));
  if (AIndexDebut < 0) throw Exception(ChargerChaineRessource(MergeSort_RS_DebutNegatif));
  if (AIndexFin > ALongueur) throw Exception(ChargerChaineRessource(MergeSort_RS_FinApresLongueur));
}

void LeverContratComparaisonViole() {
  throw Exception(ChargerChaineRessource(MergeSort_RS_ContratComparaisonViole));
}

int32_t LongueurRunMinimale(int32_t ALongueur) {
  // Halve the length until it is below 32, adding 1 if any bit shifted out
  // was set.
  int32_t reste = 0;
  while (ALongueur >= 32) {
    reste |= ALongueur & 1;
    ALongueur >>= 1;
  }
  return ALongueur + reste;
}

}  // namespace ql::detail
