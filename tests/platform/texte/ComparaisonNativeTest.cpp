#include "platform/texte/ComparaisonNative.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <iterator>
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
           // ASCII folded beside other characters, the case then ignored.
           Cas{u"Rue \u00C9TROITE", u"rue \u00E9troite", NORM_IGNORECASE, 0},
           Cas{u"ABC", u"abd", NORM_IGNORECASE, -1},
           Cas{u"<Id-1@Exemple.FR>", u"<id-1@exemple.fr>", NORM_IGNORECASE | NORM_IGNORENONSPACE, 0},
       }) {
    Verifier(nullptr, cas);
    Verifier("fr-FR", cas);
  }
}

// Sort keys order every pair as the comparison does, in each locale and
// under each set of flags: case, accents, decomposed marks, punctuation
// (which the French collation weighs late), digits, zero characters,
// empty texts and characters beyond U+FFFF.
// 1500 characters, a zero among them.
const std::u16string kLong = [] {
  std::u16string texte;
  for (int i = 0; i < 1500; ++i) texte.push_back(i == 1200 ? u'\0' : static_cast<char16_t>(u'a' + i % 26));
  return texte;
}();

TEST(ComparaisonNative, SortKeysOrderAsTheComparison) {
  const std::u16string_view textes[] = {
      u""sv,          u"a"sv,           u"A"sv,       u"B"sv,          u"\u00E9"sv,  u"e\u0301"sv,
      u"E"sv,         u"f"sv,           u"cote"sv,    u"c\u00F4te"sv,  u"coter"sv,    u"login.10"sv,
      u"login.2"sv,   u"login10"sv,     u"login-2"sv, u"Login.2"sv,    u"a\0b"sv,     u"a\0"sv,
      u"\0"sv,        u"a\0c"sv,        u"\u0131"sv,  u"i"sv,          u"I"sv,        u"\U0001F600x"sv,
      u"\u00C9t\u00E9"sv, u"ETE"sv,      u"stra\u00DFe"sv, u"strasse"sv, u" a"sv,       u"a "sv,
      // Expansions heavier than most characters' weights, and texts past
      // the length transformed in one call.
      u"\u0153\u0153\u0153\u0153"sv, u"oeoeoeoe"sv, u"\u00DF\u00DF\u00DF\u00DF"sv, u"\uFB03\uFB03"sv,
      std::u16string_view(kLong), std::u16string_view(kLong).substr(0, 1024), std::u16string_view(kLong).substr(1),
  };
  const uint32_t options[] = {0, NORM_IGNORECASE, NORM_IGNORENONSPACE, NORM_IGNORECASE | NORM_IGNORENONSPACE};
  for (const char* locale : {"", "fr-FR", static_cast<const char*>(nullptr)}) {
    for (const uint32_t option : options) {
      for (std::size_t i = 0; i < std::size(textes); ++i) {
        const std::wstring cleA = CleTriNatif(locale, option, textes[i]);
        for (std::size_t j = 0; j < std::size(textes); ++j) {
          EXPECT_EQ(ComparerClesTriNatif(cleA, CleTriNatif(locale, option, textes[j])),
                    ComparerChainesNatif(locale, option, textes[i], textes[j]))
              << "locale " << (locale ? locale : "(user)") << ", options " << option << ", texts #" << i << " / #"
              << j;
        }
      }
    }
  }
}

// Keys compared part by part (parts end at a zero) with wcscmp, a key that
// runs out of parts first sorting first.
int ComparerPartiesWcscmp(const std::wstring& A, const std::wstring& B) {
  std::size_t a = 0;
  std::size_t b = 0;
  for (;;) {
    const int ordre = wcscmp(A.c_str() + a, B.c_str() + b);
    if (ordre != 0) return ordre < 0 ? -1 : 1;
    a += wcslen(A.c_str() + a);
    b += wcslen(B.c_str() + b);
    if (a == A.size() || b == B.size()) return a == A.size() && b == B.size() ? 0 : (a == A.size() ? -1 : 1);
    ++a;
    ++b;
  }
}

TEST(ComparaisonNative, KeyComparisonIsThePartByPartOne) {
  // Unusual values too: a negative one, zeros at the start, end and in a row.
  const std::wstring cles[] = {
      L"",         std::wstring(L"\0", 1), std::wstring(L"\0\0", 2), L"a",        L"ab",     L"abd",
      L"b",        std::wstring(L"ab\0", 3), std::wstring(L"ab\0c", 4), std::wstring(L"a\0\0c", 5),
      std::wstring{L'a', static_cast<wchar_t>(-5)}, std::wstring{L'a', L'\0', static_cast<wchar_t>(-5)},
      std::wstring{static_cast<wchar_t>(-1)},       std::wstring{L'a', static_cast<wchar_t>(0x7FFFFFFF)},
  };
  for (const std::wstring& a : cles) {
    for (const std::wstring& b : cles) {
      EXPECT_EQ(ComparerClesTriNatif(a, b), ComparerPartiesWcscmp(a, b))
          << "keys of " << a.size() << " and " << b.size() << " characters";
    }
  }
}

}  // namespace
}  // namespace ql::platform::test_ComparaisonNative
