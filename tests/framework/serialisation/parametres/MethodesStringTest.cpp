/*
 * Checks string comparison through a table of pairs and modes, where just the sign of the answer
 * counts, and checks that a blank does not count as a null value.
 */
#include <gtest/gtest.h>

#include "framework/serialisation/parametres/MethodesString.h"

namespace ql::test_MethodesString {
namespace {

// Comparer is tested for sign, not magnitude: 5 gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
int Signe(int32_t AValeur) { return (AValeur > 0) - (AValeur < 0); }

TEST(MethodesString, ComparerIgnoresCaseAndNegatesInDescendingMode) {
  struct TCasComparaison {
    const char16_t* A;
    const char16_t* B;
    uint32_t Mode;
    int Signe;
  };
  // Mode 1 swaps the sign, while mode 2 still orders u"a" before u"b" as mode 0 does.
  const TCasComparaison cas[] = {
      {u"abc", u"ABC", 0, 0}, {u"abc", u"ABC", 1, 0}, {u"a", u"b", 0, -1}, {u"a", u"b", 1, 1},
      {u"b", u"a", 0, 1},     {u"b", u"a", 1, -1},    {u"a", u"b", 2, -1}, {u"", u"a", 0, -1},
  };
  for (const TCasComparaison& c : cas) {
    EXPECT_EQ(Signe(TMethodesString::Comparer(c.A, c.B, c.Mode)), c.Signe)
        << StringVersUtf8(c.A) << " / " << StringVersUtf8(c.B) << " mode " << c.Mode;
  }
}

TEST(MethodesString, OnlyTheEmptyStringIsNull) {
  EXPECT_TRUE(TMethodesString::EstValeurNulle(u""));
  EXPECT_FALSE(TMethodesString::EstValeurNulle(u" "));
}

}  // namespace
}  // namespace ql::test_MethodesString
