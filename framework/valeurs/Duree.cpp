/*
 * Converts between durations in days and whole counts of units, after checking that a day holds at
 * least one unit.
 */
#include "framework/valeurs/Duree.h"

#include <limits>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/valeurs/Mathematique.h"

namespace ql {

namespace {

void VerifierUnitesParJour(int32_t AUnitesParJour) {
  if (AUnitesParJour < 1)
    throw EArgumentOutOfRangeException(
        Format(Duree_RS_UnitesParJourIncorrectes, AUnitesParJour));
}

}  // namespace

int32_t DureeEnUnites(TDateTime ADuree, int32_t AUnitesParJour) {
  VerifierUnitesParJour(AUnitesParJour);
  const int64_t nombre = ArrondirEntier(ADuree * AUnitesParJour, rmNearest);
  // Checked in 64 bits before narrowing: 25 days in milliseconds make 2160000000, above
  // 2147483647, so they raise.
  if (nombre < std::numeric_limits<int32_t>::min() || nombre > std::numeric_limits<int32_t>::max())
    throw EArgumentOutOfRangeException(Format(Duree_RS_DureeHorsLimites, ADuree));
  return static_cast<int32_t>(nombre);
}

void UnitesEnDuree(TDateTime& ADuree, int32_t AUnitesParJour, int32_t ANombre) {
  VerifierUnitesParJour(AUnitesParJour);
  // The cast keeps the fraction: 12 units of 24 give 0.5, where integer division would give 0.
  ADuree = static_cast<double>(ANombre) / AUnitesParJour;
}

}  // namespace ql
