// A total order of doubles, so that sorting and searching hold even with
// infinities and not-a-numbers. From the smallest: not-a-numbers with the
// sign bit set, -infinity, finite values (-0 = +0), +infinity, not-a-numbers
// with the sign bit clear.
#pragma once

#include <cstdint>

namespace ql {

// The class of a double's bit pattern in that order: 0 negative
// not-a-number, 1 -infinity, 2 finite, 3 +infinity, 4 positive not-a-number.
int ClasseDouble(uint64_t ABits);

// -1, 0 or 1 as A is below, equal to or above B in the total order.
// Identical patterns are equal; -0 and +0 are equal; positive not-a-numbers
// rank by pattern, negative ones by reverse pattern.
int ComparerDoubleOrdreTotal(double A, double B);

// ComparerDoubleOrdreTotal answers 0.
bool DoublesEgaux(double A, double B);

// The double's bit pattern and back, unchanged.
uint64_t DoubleEnBits(double AValeur);
double BitsEnDouble(uint64_t ABits);

}  // namespace ql
