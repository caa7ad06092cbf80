#include "framework/base/ComparaisonLocale.h"

#include <gtest/gtest.h>

namespace ql {
namespace {

TEST(ComparaisonLocale, LinguisticOrderThatKeepsCase) {
  struct Cas {
    const char16_t* A;
    const char16_t* B;
    int Attendu;
  };
  for (const Cas& cas : {
           Cas{u"a", u"B", -1},        // not the code unit order, where B < a
           Cas{u"é", u"f", -1},        // accented letters with their base letter
           Cas{u"e", u"é", -1},        // the accent counts
           Cas{u"cote", u"côte", -1},
           Cas{u"abc", u"abc", 0},
           Cas{u"", u"a", -1},
       }) {
    SCOPED_TRACE(StringVersUtf8(cas.A) + " / " + StringVersUtf8(cas.B));
    EXPECT_EQ(ComparerChainesLocale(cas.A, cas.B), cas.Attendu);
    EXPECT_EQ(ComparerChainesLocale(cas.B, cas.A), -cas.Attendu);
  }
  // Case is significant: "a" and "A" are different, in a consistent order.
  const int ordre = ComparerChainesLocale(u"a", u"A");
  EXPECT_NE(ordre, 0);
  EXPECT_EQ(ComparerChainesLocale(u"A", u"a"), -ordre);
}

int GAppels = 0;

int ComparaisonInstallee(StringView A, StringView B) {
  ++GAppels;
  return A.size() < B.size() ? -42 : (A.size() > B.size() ? 42 : 0);
}

TEST(ComparaisonLocale, RedirectedToAnInstalledFunctionAndBack) {
  InstallerComparaisonLocale(&ComparaisonInstallee);
  GAppels = 0;
  EXPECT_EQ(ComparerChainesLocale(u"zz", u"a"), 1);  // results brought to -1, 0, 1
  EXPECT_EQ(ComparerChainesLocale(u"a", u"zz"), -1);
  EXPECT_EQ(ComparerChainesLocale(u"a", u"b"), 0);
  EXPECT_EQ(GAppels, 3);

  // The same characters compare equal without a call.
  const String texte = u"identique";
  EXPECT_EQ(ComparerChainesLocale(texte, texte), 0);
  EXPECT_EQ(GAppels, 3);

  InstallerComparaisonLocale(nullptr);
  EXPECT_EQ(ComparerChainesLocale(u"a", u"b"), -1);
  EXPECT_EQ(GAppels, 3);
}

}  // namespace
}  // namespace ql
