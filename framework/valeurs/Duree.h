// Conversions between a date-time duration (days) and a count of units
// (24 units a day for hours, 1440 for minutes, 86400 for seconds,
// 86400000 for milliseconds).
#pragma once

#include <cstdint>

#include "framework/base/ChaineRessource.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

QL_RESOURCESTRING(Duree_RS_UnitesParJourIncorrectes, u"Nombre d'unités par jour incorrect : %d")
QL_RESOURCESTRING(Duree_RS_DureeHorsLimites, u"La durée %g ne tient pas en un nombre d'unités sur 32 bits")

// The nearest count of units in ADuree, a half rounded up. Raises
// EArgumentOutOfRangeException for a count of units per day below 1 or a
// count beyond 32 bits.
int32_t DureeEnUnites(TDateTime ADuree, int32_t AUnitesParJour);

// Sets ADuree to ANombre units. Raises EArgumentOutOfRangeException for a
// count of units per day below 1.
void UnitesEnDuree(TDateTime& ADuree, int32_t AUnitesParJour, int32_t ANombre);

}  // namespace ql
