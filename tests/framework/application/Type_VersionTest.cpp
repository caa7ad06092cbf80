#include "framework/application/Type_Version.h"

#include <gtest/gtest.h>

namespace ql::test_Type_Version {
namespace {

TEST(TypeVersion, EnChaineJoinsTheNumbersFromAPosition) {
  const TypeVersion version = TypeVersion::Create({3, 2, 0, 17});
  EXPECT_EQ(version.EnChaine(u"."), u"3.2.0.17");
  EXPECT_EQ(version.EnChaine(u"", 0), u"32017");
  EXPECT_EQ(version.EnChaine(u"-", 2), u"0-17");
  EXPECT_EQ(version.EnChaine(u".", 3), u"17");
  EXPECT_EQ(version.EnChaine(u".", 4), u"");
  EXPECT_EQ(TypeVersion().EnChaine(u"."), u"");
  EXPECT_EQ(TypeVersion::Create({4294967295u}).EnChaine(), u"4294967295");
}

TEST(TypeVersion, CreateCutsOrPads) {
  const TypeVersion version = TypeVersion::Create({3, 2, 5});
  EXPECT_EQ(TypeVersion::Create(version, 2, false), TypeVersion::Create({3, 2}));
  EXPECT_EQ(TypeVersion::Create(version, 5, false), version);
  EXPECT_EQ(TypeVersion::Create(version, 5, true), TypeVersion::Create({3, 2, 5, 0, 0}));
  EXPECT_EQ(TypeVersion::Create(version, 0, true), TypeVersion());
  EXPECT_EQ(TypeVersion::Create(version, -1, true), TypeVersion());
}

TEST(TypeVersion, ComparesNumberByNumberThenByLength) {
  EXPECT_EQ(TypeVersion::Create({1, 2}), TypeVersion::Create({1, 2}));
  EXPECT_NE(TypeVersion::Create({1, 2}), TypeVersion::Create({1, 2, 0}));
  EXPECT_NE(TypeVersion::Create({1, 2}), TypeVersion::Create({1, 3}));
  EXPECT_LT(TypeVersion::Create({1, 2}), TypeVersion::Create({1, 2, 0}));
  EXPECT_LT(TypeVersion::Create({1, 2, 9}), TypeVersion::Create({1, 3}));
  EXPECT_LT(TypeVersion::Create({1, 9}), TypeVersion::Create({1, 10}));  // numbers, not text
}

TEST(TypeVersion, SpecialVersionHasFourNumbersTheFourthAbove127) {
  EXPECT_TRUE(TypeVersion::Create({3, 2, 0, 128}).EstVersionSpeciale());
  EXPECT_FALSE(TypeVersion::Create({3, 2, 0, 127}).EstVersionSpeciale());
  EXPECT_FALSE(TypeVersion::Create({3, 2, 200}).EstVersionSpeciale());
  EXPECT_FALSE(TypeVersion::Create({3, 2, 0, 200, 1}).EstVersionSpeciale());
}

TEST(TypeVersion, VersionPrincipaleShiftsTheSecondNumber) {
  EXPECT_EQ(TypeVersion::Create({7, 0x0305, 4, 1}).VersionPrincipale(), TypeVersion::Create({7, 3}));
  EXPECT_EQ(TypeVersion::Create({7, 255}).VersionPrincipale(), TypeVersion::Create({7, 0}));
  EXPECT_EQ(TypeVersion::Create({7}).VersionPrincipale(), TypeVersion::Create({7, 0}));
}

}  // namespace
}  // namespace ql::test_Type_Version
