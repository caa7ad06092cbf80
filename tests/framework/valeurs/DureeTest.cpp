/*
 * Checks the conversion between a duration in days and a whole count of units, where the second
 * argument says how many units make a day.
 */
#include "framework/valeurs/Duree.h"

#include <gtest/gtest.h>

#include "framework/base/Exception.h"

namespace ql::test_Duree {
namespace {

TEST(Duree, EnUnitesRoundsToTheNearestHalfUp) {
  EXPECT_EQ(DureeEnUnites(0.0625, 1440), 90);                 // 1 h 30 in minutes
  EXPECT_EQ(DureeEnUnites(0.5 / 86400000.0, 86400000), 1);    // half a millisecond
  // Halves go up, not away from zero: -0.5 gives 0 where 0.5 gives 1.
  EXPECT_EQ(DureeEnUnites(-0.5 / 86400000.0, 86400000), 0);
  EXPECT_EQ(DureeEnUnites(1.0 / 3.0, 24), 8);                 // 8 h is not exact in days
  EXPECT_EQ(DureeEnUnites(-2.0, 86400), -172800);
}

TEST(Duree, UnitesEnDureeRoundTrips) {
  for (const int32_t unitesParJour : {24, 1440, 86400, 86400000}) {
    for (const int32_t nombre : {0, 1, 7, 90, -13, 2000000000}) {
      // Starting from -1 shows that a count of 0 is really written.
      TDateTime duree = -1;
      UnitesEnDuree(duree, unitesParJour, nombre);
      EXPECT_EQ(duree, static_cast<double>(nombre) / unitesParJour);
      EXPECT_EQ(DureeEnUnites(duree, unitesParJour), nombre) << nombre << " / " << unitesParJour;
    }
  }
}

TEST(Duree, RefusesWhatHasNoCount) {
  TDateTime duree = 0;
  EXPECT_THROW(UnitesEnDuree(duree, 0, 5), EArgumentOutOfRangeException);
  EXPECT_THROW(DureeEnUnites(1.0, 0), EArgumentOutOfRangeException);
  // 30 days are 2,592,000,000 ms, above the 32-bit limit of 2,147,483,647, so the count is refused
  // rather than wrapped.
  EXPECT_THROW(DureeEnUnites(30.0, 86400000), EArgumentOutOfRangeException);  // beyond 32 bits
}

}  // namespace
}  // namespace ql::test_Duree
