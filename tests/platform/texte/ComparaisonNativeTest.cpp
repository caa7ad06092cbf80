#include "platform/texte/ComparaisonNative.h"

#include <gtest/gtest.h>

#include <string>

namespace ql::platform::test_ComparaisonNative {
namespace {

using namespace std::string_view_literals;

struct Cas {
  std::u16string_view A;
  std::u16string_view B;
  uint32_t Options;
  int Attendu;
};

void Verifier(const char* ALocale, const Cas& ACas) {
  EXPECT_EQ(ComparerChainesNatif(ALocale, ACas.Options, ACas.A, ACas.B), ACas.Attendu)
      << "options " << ACas.Options;
  EXPECT_EQ(ComparerChainesNatif(ALocale, ACas.Options, ACas.B, ACas.A), -ACas.Attendu);
}

TEST(ComparaisonNative, InvariantLocaleComparesCodePointsAfterFolding) {
  constexpr uint32_t kPrimaire = NORM_IGNORECASE | NORM_IGNORENONSPACE;
  for (const Cas& cas : {
           Cas{u"B", u"a", 0, -1},
           Cas{u"e", u"\u00C9", 0, -1},
           Cas{u"e", u"\u00C9", NORM_IGNORECASE, -1},  // the accent still counts
           Cas{u"e", u"\u00C9", kPrimaire, 0},
           Cas{u"\u00C9T\u00C9", u"\u00E9t\u00E9", NORM_IGNORECASE, 0},
           Cas{u"e\u0301", u"\u00E9", kPrimaire, 0},  // decomposed and precomposed
           Cas{u"", u"a", kPrimaire, -1},
           Cas{u"", u"", 0, 0},
       }) {
    Verifier("", cas);
  }
  // A locale that is not installed compares as the invariant one.
  Verifier("xx-YY", Cas{u"B", u"a", 0, -1});
}

TEST(ComparaisonNative, ZeroCharactersDoNotEndTheTexts) {
  for (const Cas& cas : {
           Cas{u"a\0b"sv, u"a\0c"sv, 0, -1},
           Cas{u"a\0"sv, u"a"sv, 0, 1},
           Cas{u"a\0b"sv, u"a\0b"sv, 0, 0},
           Cas{u"\0"sv, u""sv, 0, 1},
       }) {
    Verifier("", cas);
  }
}

TEST(ComparaisonNative, UserLocaleIsFrenchWhateverTheEnvironment) {
  if (!LocaleNativeInstallee(nullptr))
    GTEST_SKIP() << "fr_FR.UTF-8 is not installed (scripts/installer-dependances.sh generates it)";
  EXPECT_TRUE(LocaleNativeInstallee("fr-FR"));
  for (const Cas& cas : {
           Cas{u"a", u"B", 0, -1},  // linguistic, not code point order
           Cas{u"\u00E9", u"f", 0, -1},
           Cas{u"cote", u"c\u00F4te", 0, -1},
           Cas{u"c\u00F4te", u"coter", 0, -1},
           Cas{u"\u00C9t\u00E9", u"ETE", NORM_IGNORECASE | NORM_IGNORENONSPACE, 0},
       }) {
    Verifier(nullptr, cas);
    Verifier("fr-FR", cas);
  }
}

}  // namespace
}  // namespace ql::platform::test_ComparaisonNative
