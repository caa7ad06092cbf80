// Uniform draws from the system's cryptographic generator
// (platform/base/Aleatoire.h), the one random source of the system: secrets,
// codes and identifiers all come from it.
#pragma once

#include <cstdint>

namespace ql {

// An index drawn uniformly in [0, ANombre). Draws that would favour the
// small indices (those past the largest multiple of ANombre below 2^32) are
// thrown away and drawn again, so that every index is exactly as likely.
// ANombre = 1 gives 0 without drawing; ANombre = 0 has no index and raises
// EArgumentOutOfRangeException "Argument hors limites". A failure of the
// generator raises the system-call exception.
uint32_t TirerIndiceAleatoire(uint32_t ANombre);

}  // namespace ql
