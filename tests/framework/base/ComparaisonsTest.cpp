/*
 * Checks the three-way comparison functions, which return whether two values differ and write the
 * order into their last argument. Most checks pass through Comparer, which gathers both outputs in
 * a Resultat to match against kMoins, kEgal or kPlus. The text tests hold a TGestionIcu for as
 * long as they compare, and the last one repeats its checks before and after creating it.
 */
#include "framework/base/Comparaisons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "framework/base/ComparaisonLocale.h"
#include "framework/texte/GestionIcu.h"

namespace ql::test_Comparaisons {
namespace {

struct Resultat {
  bool Differe;
  int32_t Ordre;
  friend bool operator==(const Resultat&, const Resultat&) = default;
};

template <class F, class... T>
Resultat Comparer(F AFonction, T... AValeurs) {
  // 42 is a value no test expects, so a function that leaves the order unwritten fails even the
  // kEgal checks.
  int32_t ordre = 42;
  const bool differe = AFonction(AValeurs..., ordre);
  return {differe, ordre};
}

// GoogleTest finds this by argument-dependent lookup; a failure then shows kMoins as "1/-1".
void PrintTo(const Resultat& R, std::ostream* AFlux) { *AFlux << R.Differe << "/" << R.Ordre; }

constexpr Resultat kMoins{true, -1};
constexpr Resultat kEgal{false, 0};
constexpr Resultat kPlus{true, 1};

TEST(Comparaisons, NumbersAndBooleans) {
  EXPECT_EQ(Comparer(ComparerEntiers, -5, 3), kMoins);
  // The extremes rule out an order taken by subtraction: min - max wraps to 1 in 32 bits, the
  // wrong sign.
  EXPECT_EQ(Comparer(ComparerEntiers, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()),
            kMoins);
  // Read as signed, 0xFFFFFFFF would be -1 and come first.
  EXPECT_EQ(Comparer(ComparerCardinaux, 0xFFFFFFFFu, 1u), kPlus);
  EXPECT_EQ(Comparer(ComparerInt64, int64_t{1} << 40, int64_t{1} << 40), kEgal);
  // Bytes yield their difference, 3 - 250 = -247, so callers may rely on the sign of the order but
  // not on -1 or 1.
  EXPECT_EQ(Comparer(ComparerOctets, uint8_t{3}, uint8_t{250}), (Resultat{true, -247}));
  EXPECT_EQ(Comparer(ComparerBooleens, false, true), kMoins);
  EXPECT_EQ(Comparer(ComparerBooleens, true, true), kEgal);
}

TEST(Comparaisons, DoublesPlainAndTotal) {
  const double nan = std::nan("");
  // A NaN on either side gives 1, so swapping the operands does not reverse the result: this
  // comparison cannot order a sort that may meet NaN.
  EXPECT_EQ(Comparer(ComparerDoubles, 1.0, nan), kPlus);
  EXPECT_EQ(Comparer(ComparerDoubles, nan, 1.0), kPlus);
  EXPECT_EQ(Comparer(ComparerDoubles, -0.0, 0.0), kEgal);
  EXPECT_EQ(Comparer(ComparerDoubles, 1.0, 2.0), kMoins);
  // The total form places NaN after the numbers and equal to itself, which gives sorting a
  // consistent order.
  EXPECT_EQ(Comparer(ComparerDoublesTotal, 1.0, nan), kMoins);
  EXPECT_EQ(Comparer(ComparerDoublesTotal, nan, 1.0), kPlus);
  EXPECT_EQ(Comparer(ComparerDoublesTotal, nan, nan), kEgal);
  EXPECT_EQ(Comparer(ComparerDoublesTotal, -0.0, 0.0), kEgal);
  EXPECT_EQ(Comparer(ComparerDoublesTotal, -std::numeric_limits<double>::infinity(), -1e308), kMoins);
}

TEST(Comparaisons, MemoryAndArrays) {
  const uint8_t a[] = {1, 2, 0x80};
  const uint8_t b[] = {1, 2, 0x7F};
  EXPECT_EQ(Comparer(ComparerMemoire, static_cast<const void*>(a), static_cast<const void*>(b), std::size_t{3}),
            kPlus);  // unsigned bytes
  // The count stops before the third byte, the one that differs.
  EXPECT_EQ(Comparer(ComparerMemoire, static_cast<const void*>(a), static_cast<const void*>(b), std::size_t{2}),
            kEgal);

  const std::vector<uint32_t> court = {1, 2};
  const std::vector<uint32_t> long_ = {1, 2, 0};
  const std::vector<uint32_t> grand = {1, 3};
  using Span = std::span<const uint32_t>;
  // The first differing element decides, and length only breaks a tie: {1, 2} precedes {1, 2, 0},
  // yet {1, 3} follows it.
  EXPECT_EQ(Comparer(ComparerTableauxCardinaux, Span(court), Span(long_)), kMoins);
  EXPECT_EQ(Comparer(ComparerTableauxCardinaux, Span(grand), Span(long_)), kPlus);
  EXPECT_EQ(Comparer(ComparerTableauxCardinaux, Span(court), Span(court)), kEgal);

  const std::vector<uint8_t> octets = {9, 9, 9, 9, 9};
  const std::vector<uint8_t> deux = {1, 1};
  const std::vector<uint8_t> autres = {9, 9, 9, 9, 10};
  const auto tableaux = [](const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
    int32_t ordre = 42;
    const bool differe = ComparerTableauxOctets(A, B, ordre);
    return Resultat{differe, ordre};
  };
  EXPECT_EQ(tableaux(deux, octets), (Resultat{true, -3}));  // the length difference
  // At equal lengths the contents decide, here at the last byte.
  EXPECT_EQ(tableaux(octets, autres), kMoins);
  EXPECT_EQ(tableaux(octets, octets), kEgal);
}

TEST(Comparaisons, ComparisonsChain) {
  struct Personne {
    String Nom;
    int32_t Age;
  };
  const auto comparer = [](const Personne& A, const Personne& B) {
    int32_t r;
    // The || stops at the first difference, leaving its order in r. Equal names return false, so
    // the ages overwrite r. The final 0 relies on comparisons writing r even when the values are
    // equal.
    ComparerChaines(A.Nom, B.Nom, r) || ComparerEntiers(A.Age, B.Age, r);
    return r;
  };
  EXPECT_EQ(comparer({u"Marie", 30}, {u"Marie", 40}), -1);
  EXPECT_EQ(comparer({u"Marie", 30}, {u"Marie", 30}), 0);
}

// Texts compare in the user's locale through the process's comparison: ICU
// here, as the application runs.
TEST(Comparaisons, TextsFollowTheUsersLocale) {
  const IPtr<IGestionIcu> gestion = Creer<TGestionIcu>(true);
  // By code unit "B" (0x42) would precede "a" (0x61); the locale's alphabetical order reverses
  // that.
  EXPECT_EQ(Comparer(ComparerChaines, StringView(u"a"), StringView(u"B")), kMoins);
  EXPECT_EQ(Comparer(ComparerChaines, StringView(u"e"), StringView(u"\u00E9")), kMoins);
  // Only the difference is checked, not which case sorts first.
  EXPECT_EQ(Comparer(ComparerChaines, StringView(u"a"), StringView(u"A")).Differe, true);
  // ComparerTexte ignores case but still tells accents apart, whereas ComparerSansCasseNiAccents
  // ignores both.
  EXPECT_EQ(Comparer(ComparerTexte, StringView(u"\u00C9T\u00C9"), StringView(u"\u00E9t\u00E9")), kEgal);
  EXPECT_EQ(Comparer(ComparerTexte, StringView(u"ete"), StringView(u"\u00E9t\u00E9")), kMoins);
  EXPECT_EQ(ComparerSansCasseNiAccents(u"\u00C9T\u00C9", u"ete"), 0);
  EXPECT_LT(ComparerSansCasseNiAccents(u"\u00E9t\u00E9", u"f"), 0);
}

// MemeTexte settles printable ASCII without the locale: the locale agrees,
// with ICU collation and with the C library's.
TEST(Comparaisons, SameTextAgreesWithTheLocaleOnPrintableAscii) {
  // Punctuation and case are where collations may treat distinct strings as close. With the 95
  // single characters added below, 104 strings make 10816 ordered pairs.
  std::vector<String> textes = {u"a-b", u"ab", u"a b", u"AB", u"a_b", u"A-B", u"http:", u"HTTP:", u"http;"};
  for (char16_t c = 0x20; c <= 0x7E; ++c) textes.push_back(String(1, c));
  const auto verifier = [&] {
    for (const String& a : textes)
      for (const String& b : textes)
        ASSERT_EQ(MemeTexte(a, b), ComparerChainesLocale(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, b) == 0)
            << StringVersUtf8(a) << " / " << StringVersUtf8(b);
  };
  verifier();
  const IPtr<IGestionIcu> gestion = Creer<TGestionIcu>(true);
  verifier();
  EXPECT_TRUE(MemeTexte(u"\u00C9t\u00E9", u"\u00E9T\u00C9"));
  EXPECT_FALSE(MemeTexte(u"\u00E9t\u00E9", u"ete"));
}

}  // namespace
}  // namespace ql::test_Comparaisons
