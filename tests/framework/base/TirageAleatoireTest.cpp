#include "framework/base/TirageAleatoire.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "framework/base/Exception.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_TirageAleatoire {
namespace {

// 3 * 2^30 indices: a plain modulo of 32-bit draws would give the first 2^30
// of them twice as often as the others, half of all draws instead of a third.
TEST(TirageAleatoire, ABoundThatIsNotAPowerOfTwoFavoursNoIndex) {
  constexpr uint32_t kBorne = 0xC0000000u;
  constexpr int kTirages = 30000;
  int premierTiers = 0;
  for (int i = 0; i < kTirages; ++i) {
    const uint32_t indice = TirerIndiceAleatoire(kBorne);
    ASSERT_LT(indice, kBorne);
    if (indice < kBorne / 3) ++premierTiers;
  }
  // Expected 10000 with a standard deviation near 82: 1000 is twelve of
  // them, and the plain modulo would give 15000.
  EXPECT_NEAR(premierTiers, kTirages / 3, 1000);
}

TEST(TirageAleatoire, EveryIndexOfASmallBoundComesOut) {
  constexpr uint32_t kBorne = 10;
  constexpr int kTirages = 20000;
  std::array<int, kBorne> comptes{};
  for (int i = 0; i < kTirages; ++i) {
    const uint32_t indice = TirerIndiceAleatoire(kBorne);
    ASSERT_LT(indice, kBorne);
    ++comptes[indice];
  }
  // 2000 each, standard deviation near 42.
  for (uint32_t i = 0; i < kBorne; ++i) EXPECT_NEAR(comptes[i], kTirages / kBorne, 400) << i;
}

TEST(TirageAleatoire, OneGivesZeroAndZeroHasNoIndex) {
  for (int i = 0; i < 100; ++i) EXPECT_EQ(TirerIndiceAleatoire(1), 0u);
  EXPECT_EQ(MessageLeve<EArgumentOutOfRangeException>([] { TirerIndiceAleatoire(0); }), u"Argument hors limites");
}

}  // namespace
}  // namespace ql::test_TirageAleatoire
