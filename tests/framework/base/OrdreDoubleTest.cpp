/*
 * Checks a total order over doubles in which NaNs have a fixed place, unlike with the built-in
 * operators. One ascending list of values, given by exact bit patterns where needed, serves both
 * the pairwise comparison and the sort. Equality must agree with that order, including for NaNs
 * and the two zeros.
 */
#include "framework/base/OrdreDouble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

namespace ql::test_OrdreDouble {
namespace {

// The classes rise with the order: 0 for NaNs with the sign bit set, 1 for minus infinity, 2 for
// finite values, 3 for plus infinity, 4 for the other NaNs. The patterns sit on the borders, such
// as 0x7FF0000000000000 in class 3 and the next one in class 4.
TEST(OrdreDouble, ClassesOfBitPatterns) {
  const struct {
    uint64_t Bits;
    int Classe;
  } cas[] = {
      {0x0000000000000000, 2}, {0x7FEFFFFFFFFFFFFF, 2}, {0x7FF0000000000000, 3}, {0x7FF0000000000001, 4},
      {0x7FF8000000000000, 4}, {0x7FFFFFFFFFFFFFFF, 4}, {0x8000000000000000, 2}, {0xFFEFFFFFFFFFFFFF, 2},
      {0xFFF0000000000000, 1}, {0xFFF0000000000001, 0}, {0xFFFFFFFFFFFFFFFF, 0},
  };
  for (const auto& c : cas) EXPECT_EQ(ClasseDouble(c.Bits), c.Classe) << std::hex << c.Bits;
}

// Every kind of double, ascending in the total order; -0 and +0 are equal.
std::vector<double> ValeursCroissantes() {
  const double inf = std::numeric_limits<double>::infinity();
  const double max = std::numeric_limits<double>::max();
  const double denorm = std::numeric_limits<double>::denorm_min();
  // With the sign bit set, larger bits mean a lower rank, so 0xFFFFFFFFFFFFFFFF comes first.
  return {BitsEnDouble(0xFFFFFFFFFFFFFFFF), BitsEnDouble(0xFFF8000000000000), BitsEnDouble(0xFFF0000000000001),
          -inf, -max, -1.0, -denorm, -0.0, 0.0, denorm, 1.0, max, inf,
          BitsEnDouble(0x7FF0000000000001), BitsEnDouble(0x7FF8000000000000), BitsEnDouble(0x7FFFFFFFFFFFFFFF)};
}

TEST(OrdreDouble, ComparesEveryPairInTheTotalOrder) {
  const std::vector<double> v = ValeursCroissantes();
  for (size_t i = 0; i < v.size(); ++i) {
    EXPECT_EQ(ComparerDoubleOrdreTotal(v[i], v[i]), 0) << i;
    for (size_t j = i + 1; j < v.size(); ++j) {
      const bool zeros = v[i] == 0 && v[j] == 0;
      EXPECT_EQ(ComparerDoubleOrdreTotal(v[i], v[j]), zeros ? 0 : -1) << i << " " << j;
      EXPECT_EQ(ComparerDoubleOrdreTotal(v[j], v[i]), zeros ? 0 : 1) << j << " " << i;
    }
  }
}

TEST(OrdreDouble, SortsWithNotANumbersAndInfinities) {
  const std::vector<double> attendu = ValeursCroissantes();
  std::vector<double> v = attendu;
  std::shuffle(v.begin(), v.end(), std::mt19937(42));
  // The comparison must rank NaNs consistently, since a sort needs a strict weak ordering, which
  // the built-in < does not give with them.
  std::stable_sort(v.begin(), v.end(), [](double a, double b) { return ComparerDoubleOrdreTotal(a, b) < 0; });
  for (size_t i = 0; i < v.size(); ++i) {
    if (attendu[i] == 0) {
      EXPECT_EQ(v[i], 0.0) << i;  // the two zeros in either order
    } else {
      // Bits are compared because a NaN is not equal to itself with ==.
      EXPECT_EQ(DoubleEnBits(v[i]), DoubleEnBits(attendu[i])) << i;
    }
  }
}

TEST(OrdreDouble, EqualityFollowsTheOrder) {
  const double nan = BitsEnDouble(0x7FF8000000000001);
  EXPECT_TRUE(DoublesEgaux(nan, nan));
  // NaNs that differ only in their payload are distinct.
  EXPECT_FALSE(DoublesEgaux(nan, BitsEnDouble(0x7FF8000000000002)));
  EXPECT_TRUE(DoublesEgaux(-0.0, 0.0));
  // Neighbouring doubles differ: no tolerance is applied.
  EXPECT_FALSE(DoublesEgaux(1.0, std::nextafter(1.0, 2.0)));
}

TEST(OrdreDouble, BitsAreReinterpreted) {
  EXPECT_EQ(DoubleEnBits(1.0), 0x3FF0000000000000u);
  EXPECT_EQ(DoubleEnBits(-0.0), 0x8000000000000000u);
  EXPECT_EQ(DoubleEnBits(BitsEnDouble(0xFFF4000000000123)), 0xFFF4000000000123u);  // payload kept
}

}  // namespace
}  // namespace ql::test_OrdreDouble
