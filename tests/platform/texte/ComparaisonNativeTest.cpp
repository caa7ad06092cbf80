#include "platform/texte/ComparaisonNative.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <iterator>
#include <locale.h>
#include <random>
#include <string>
#include <wctype.h>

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

// The C library's transform of a text without surrogates, part by part
// (parts end at a zero), the parts joined by zeros as the keys join them.
std::wstring TransformeParLaBibliothequeC(locale_t ALocale, std::u16string_view ATexte) {
  const std::wstring texte(ATexte.begin(), ATexte.end());
  std::wstring cle;
  std::size_t debut = 0;
  for (;;) {
    const wchar_t* partie = texte.c_str() + debut;
    std::wstring transforme(wcsxfrm_l(nullptr, partie, 0, ALocale) + 1, L'\0');
    wcsxfrm_l(transforme.data(), partie, transforme.size(), ALocale);
    transforme.pop_back();
    cle += transforme;
    debut += wcslen(partie);
    if (debut == texte.size()) return cle;
    cle.push_back(L'\0');
    ++debut;
  }
}

std::u16string MinusculesAscii(std::u16string_view ATexte) {
  std::u16string resultat(ATexte);
  for (char16_t& c : resultat) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return resultat;
}

// Keys of ASCII parts are written from the characters' weights in the
// French locale: they must be the C library's transform itself, for every
// text of one and two characters, every text of three over a sample of each
// kind of character, and random texts with zeros and other characters among
// them: the same keys, so the same order and equality.
TEST(ComparaisonNative, KeysOfAsciiTextsAreTheCLibrarysTransform) {
  const locale_t francais = newlocale(LC_ALL_MASK, "fr_FR.UTF-8", static_cast<locale_t>(nullptr));
  if (francais == static_cast<locale_t>(nullptr))
    GTEST_SKIP() << "fr_FR.UTF-8 is not installed (scripts/installer-dependances.sh generates it)";
  EXPECT_TRUE(CleTriNatifComposee("fr-FR"));
  EXPECT_TRUE(CleTriNatifComposee(nullptr));
  int echecs = 0;
  const auto verifier = [&](std::u16string_view ATexte) {
    if (echecs > 5) return;
    const std::u16string minuscules = MinusculesAscii(ATexte);
    const bool sansOptions = CleTriNatif("fr-FR", 0, ATexte) == TransformeParLaBibliothequeC(francais, ATexte);
    const bool sansCasse =
        CleTriNatif(nullptr, NORM_IGNORECASE, ATexte) == TransformeParLaBibliothequeC(francais, minuscules);
    if (!sansOptions || !sansCasse) {
      ++echecs;
      std::string codes;
      for (const char16_t c : ATexte) codes += std::to_string(static_cast<int>(c)) + " ";
      ADD_FAILURE() << "text of code units " << codes << (sansOptions ? "ignoring case" : "without options");
    }
  };
  std::u16string texte;
  for (char16_t a = 1; a < 0x80; ++a) {
    verifier(std::u16string(1, a));
    for (char16_t b = 1; b < 0x80; ++b) verifier(std::u16string{a, b});
  }
  const std::u16string_view echantillon = u"\u0001\t\u001F !$-.09<@AZ_`az{~\u007F";
  for (const char16_t a : echantillon) {
    for (const char16_t b : echantillon) {
      for (const char16_t c : echantillon) verifier(std::u16string{a, b, c});
    }
  }
  std::mt19937 aleatoire(186);
  for (int essai = 0; essai < 20000; ++essai) {
    texte.clear();
    const int longueur = 1 + static_cast<int>(aleatoire() % 80);
    for (int i = 0; i < longueur; ++i) {
      const uint32_t tirage = aleatoire() % 400;
      // Mostly ASCII; now and then a zero (another part) or a character the
      // C library transforms (its part is not composed).
      texte.push_back(tirage == 0 ? u'\0' : tirage == 1 ? u'\u00E9' : tirage == 2 ? u'\u0153'
                                                                          : static_cast<char16_t>(1 + tirage % 0x7F));
    }
    verifier(texte);
  }
  freelocale(francais);
}

// The C library's comparison of two texts without zeros or surrogates in
// the French locale, ASCII folded by towlower_l when ignoring case: what
// ComparerChainesNatif must answer.
int CompareParLaBibliothequeC(locale_t ALocale, uint32_t AOptions, std::u16string_view A, std::u16string_view B) {
  const auto preparer = [&](std::u16string_view ATexte) {
    std::wstring texte(ATexte.begin(), ATexte.end());
    if (AOptions & NORM_IGNORECASE) {
      for (wchar_t& c : texte) c = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), ALocale));
    }
    return texte;
  };
  const int ordre = wcscoll_l(preparer(A).c_str(), preparer(B).c_str(), ALocale);
  return (ordre > 0) - (ordre < 0);
}

// ASCII texts compare from their characters' weights where the C library
// answers the same: its answer for names that differ by case, by a digit,
// by a prefix or by their length, for those holding punctuation, spaces,
// controls or accents (weighed by the C library itself wherever their
// places could decide, as its keys do not weigh them), under both case
// options, and for random texts alike but for a character, their case or
// their length.
TEST(ComparaisonNative, AsciiTextsCompareAsTheCLibrary) {
  const locale_t francais = newlocale(LC_ALL_MASK, "fr_FR.UTF-8", static_cast<locale_t>(nullptr));
  if (francais == static_cast<locale_t>(nullptr))
    GTEST_SKIP() << "fr_FR.UTF-8 is not installed (scripts/installer-dependances.sh generates it)";
  const std::u16string_view textes[] = {
      u""sv,         u"a"sv,         u"A"sv,          u"b"sv,          u"B"sv,         u"z"sv,
      u"0"sv,        u"9"sv,         u"$"sv,          u"$a"sv,         u"a$"sv,        u"00000001"sv,
      u"0000000A"sv, u"0000000a"sv,  u"0000000B"sv,   u"00000010"sv,   u"000003E8"sv,  u"000003e8"sv,
      u"Abc"sv,      u"abc"sv,       u"aBc"sv,        u"abC"sv,        u"ABC"sv,       u"abcd"sv,
      u"ab"sv,       u"abd"sv,       u"image"sv,      u"Image"sv,      u"images"sv,    u"commandes"sv,
      u"cote"sv,     u"c\u00F4te"sv, u"coter"sv,      u"e"sv,          u"\u00E9"sv,    u"E"sv,
      u"a-b"sv,      u"ab-"sv,       u"-ab"sv,        u"a.b"sv,        u"a b"sv,       u"a_b"sv,
      u"a/b"sv,      u"/a"sv,        u"a@b"sv,        u"@ab"sv,        u"a\tb"sv,      u"a\u0001b"sv,
      u"login.10"sv, u"login10"sv,   u"login.2"sv,    u"Login2"sv,     u"a\u007F"sv,   u"\u0153uvre"sv,
  };
  for (const uint32_t options : {0u, NORM_IGNORECASE}) {
    for (const std::u16string_view a : textes) {
      for (const std::u16string_view b : textes) {
        ASSERT_EQ(ComparerChainesNatif(nullptr, options, a, b), CompareParLaBibliothequeC(francais, options, a, b))
            << "options " << options << ", \"" << std::string(a.begin(), a.end()) << "\" / \""
            << std::string(b.begin(), b.end()) << "\"";
      }
    }
  }
  // Letters and digits, then punctuation and controls among them.
  const std::u16string_view alphabets[] = {
      u"$0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
      u"aAbB09 -./@_`~\u0001\t\u007F",
  };
  std::mt19937 aleatoire(1860);
  const auto caractere = [&] {
    const std::u16string_view alphabet = alphabets[aleatoire() % 2];
    return alphabet[aleatoire() % alphabet.size()];
  };
  std::u16string a;
  std::u16string b;
  for (int essai = 0; essai < 20000; ++essai) {
    a.assign(aleatoire() % 16, u'a');
    for (char16_t& c : a) c = caractere();
    b = a;
    if (essai % 3 == 0 && !b.empty()) b[aleatoire() % b.size()] = caractere();
    if (essai % 3 == 1) {
      for (char16_t& c : b) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
      }
    }
    if (essai % 3 == 2) b.resize(aleatoire() % (b.size() + 2), caractere());
    const uint32_t options = essai % 2 == 0 ? 0 : NORM_IGNORECASE;
    ASSERT_EQ(ComparerChainesNatif("fr-FR", options, a, b), CompareParLaBibliothequeC(francais, options, a, b))
        << "options " << options << ", \"" << std::string(a.begin(), a.end()) << "\" / \""
        << std::string(b.begin(), b.end()) << "\"";
  }
  freelocale(francais);
}

}  // namespace
}  // namespace ql::platform::test_ComparaisonNative
