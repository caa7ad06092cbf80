/*
 * Compares pairs of values, storing the order in AResultat and answering whether it is non-zero.
 * Ordonner works out the sign for types that have < and >, while Resultat stores an order found
 * elsewhere. Texts go to ComparerChainesLocale in the user's locale, with flags that say whether
 * case and accents count.
 */
#include "framework/base/Comparaisons.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "framework/base/ComparaisonLocale.h"
#include "framework/base/OrdreDouble.h"

namespace ql {

namespace {

template <class T>
bool Ordonner(T A, T B, int32_t& AResultat) {
  // Two tests rather than A - B, which could overflow or, for unsigned types, wrap: 3 against 7
  // gives 0 - 1 = -1.
  AResultat = (A > B) - (A < B);
  return AResultat != 0;
}

bool Resultat(int32_t AOrdre, int32_t& AResultat) {
  AResultat = AOrdre;
  return AResultat != 0;
}

}  // namespace

bool ComparerEntiers(int32_t A, int32_t B, int32_t& AResultat) { return Ordonner(A, B, AResultat); }

bool ComparerCardinaux(uint32_t A, uint32_t B, int32_t& AResultat) { return Ordonner(A, B, AResultat); }

bool ComparerInt64(int64_t A, int64_t B, int32_t& AResultat) { return Ordonner(A, B, AResultat); }

// Widened to 32 bits first, so the difference stays within -255 to 255; its size is kept, not only
// its sign.
bool ComparerOctets(uint8_t A, uint8_t B, int32_t& AResultat) { return Resultat(int32_t{A} - int32_t{B}, AResultat); }

bool ComparerBooleens(bool A, bool B, int32_t& AResultat) { return Ordonner(A, B, AResultat); }

bool ComparerDoubles(double A, double B, int32_t& AResultat) {
  // A not-a-number fails both == and <, so it gives 1 whichever side it is on, even against
  // itself; sorting needs ComparerDoublesTotal.
  if (A == B) return Resultat(0, AResultat);
  return Resultat(A < B ? -1 : 1, AResultat);
}

bool ComparerDoublesTotal(double A, double B, int32_t& AResultat) {
  return Resultat(ComparerDoubleOrdreTotal(A, B), AResultat);
}

bool ComparerMemoire(const void* A, const void* B, std::size_t ALongueur, int32_t& AResultat) {
  // An empty block skips memcmp, whose pointers must be valid even for a length of 0, while an
  // empty vector's data() may be null.
  const int ordre = ALongueur == 0 ? 0 : std::memcmp(A, B, ALongueur);  // memcmp compares unsigned bytes
  return Resultat((ordre > 0) - (ordre < 0), AResultat);
}

bool ComparerChaines(StringView A, StringView B, int32_t& AResultat) {
  return Resultat(ComparerChainesLocale(LOCALE_USER_DEFAULT, 0, A, B), AResultat);
}

bool ComparerTexte(StringView A, StringView B, int32_t& AResultat) {
  return Resultat(ComparerChainesLocale(LOCALE_USER_DEFAULT, NORM_IGNORECASE, A, B), AResultat);
}

bool MemeTexte(StringView A, StringView B) {
  // Printable ASCII texts (names, keys, extensions, URL schemes: the common
  // case) are equal under the locale exactly when their letters match in
  // either case, since each of those characters has a weight of its own:
  // settled here without the locale.
  const auto imprimable = [](char16_t c) { return c >= 0x20 && c <= 0x7E; };
  // Capitals lie 0x20 below their small letters: 'Q', 0x51, becomes 'q', 0x71.
  const auto minuscule = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c; };
  // One accented letter or control character in either text sends both to the locale. The sizes
  // are compared first because std::equal reads as many units of B as A has.
  if (std::all_of(A.begin(), A.end(), imprimable) && std::all_of(B.begin(), B.end(), imprimable))
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(),
                                              [&](char16_t a, char16_t b) { return minuscule(a) == minuscule(b); });
  return ComparerChainesLocale(LOCALE_USER_DEFAULT, NORM_IGNORECASE, A, B) == 0;
}

bool ComparerTableauxCardinaux(std::span<const uint32_t> A, std::span<const uint32_t> B, int32_t& AResultat) {
  const std::size_t communs = std::min(A.size(), B.size());
  for (std::size_t i = 0; i < communs; ++i) {
    if (ComparerCardinaux(A[i], B[i], AResultat)) return true;
  }
  // Reached when the common part is equal: {1, 5} against {1, 5, 9} compares 2 with 3 and gives
  // -1. It also sets AResultat when both are empty.
  return Ordonner(A.size(), B.size(), AResultat);
}

bool ComparerTableauxOctets(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B, int32_t& AResultat) {
  if (&A == &B) return Resultat(0, AResultat);
  if (A.size() != B.size()) {
    // Signed 64-bit, since subtracting the sizes as they are would wrap; the clamp then keeps the
    // sign in 32 bits. Length ranks before content: {9} comes before {1, 1}, with -1.
    const int64_t difference = static_cast<int64_t>(A.size()) - static_cast<int64_t>(B.size());
    return Resultat(static_cast<int32_t>(std::clamp<int64_t>(difference, std::numeric_limits<int32_t>::min(),
                                                              std::numeric_limits<int32_t>::max())),
                    AResultat);
  }
  return ComparerMemoire(A.data(), B.data(), A.size(), AResultat);
}

// The order is the return value itself here, not a "differs" flag.
int ComparerSansCasseNiAccents(StringView A, StringView B) {
  return ComparerChainesLocale(LOCALE_USER_DEFAULT, NORM_IGNORECASE | NORM_IGNORENONSPACE, A, B);
}

}  // namespace ql
