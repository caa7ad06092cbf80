// Three-way comparisons of typed values. Each writes -1, 0 or 1 (or a
// signed difference where said) into AResultat and answers true when the
// values differ, so that comparisons of several fields chain:
//
//   int32_t r;
//   if (ComparerChaines(a.Nom, b.Nom, r) || ComparerEntiers(a.Age, b.Age, r)) return r;
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"

namespace ql {

bool ComparerEntiers(int32_t A, int32_t B, int32_t& AResultat);
bool ComparerCardinaux(uint32_t A, uint32_t B, int32_t& AResultat);
bool ComparerInt64(int64_t A, int64_t B, int32_t& AResultat);
// AResultat is the difference A - B.
bool ComparerOctets(uint8_t A, uint8_t B, int32_t& AResultat);
// False before true.
bool ComparerBooleens(bool A, bool B, int32_t& AResultat);
// 0 when equal, else -1 when A < B and 1 otherwise: a pair with a
// not-a-number on either side gives 1.
bool ComparerDoubles(double A, double B, int32_t& AResultat);
// The total order of doubles (ComparerDoubleOrdreTotal): -0 equals +0, and
// infinities and not-a-numbers all have their place.
bool ComparerDoublesTotal(double A, double B, int32_t& AResultat);
// -1 or 1 at the first differing byte (unsigned), 0 when all are equal.
bool ComparerMemoire(const void* A, const void* B, std::size_t ALongueur, int32_t& AResultat);

// The linguistic order of the user's locale, case-sensitive: the run-time
// library's comparison, which ICU collation may answer.
bool ComparerChaines(StringView A, StringView B, int32_t& AResultat);
// The same, ignoring case.
bool ComparerTexte(StringView A, StringView B, int32_t& AResultat);
// True when ComparerTexte finds A and B equal: the framework's
// case-insensitive equality.
bool MemeTexte(StringView A, StringView B);

// Element by element (ComparerCardinaux); when one is a prefix of the other,
// the shorter first.
bool ComparerTableauxCardinaux(std::span<const uint32_t> A, std::span<const uint32_t> B, int32_t& AResultat);
// The same array: 0; different lengths: the length difference; else
// ComparerMemoire.
bool ComparerTableauxOctets(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B, int32_t& AResultat);

// For sorting: the order of the user's locale ignoring case and accents, as
// a negative number, 0 or a positive number.
int ComparerSansCasseNiAccents(StringView A, StringView B);

}  // namespace ql
