// The platform's locale comparison of strings (CompareStringEx), over the C
// library's collation: what string comparisons use when ICU collation is
// turned off.
//
// A platform locale name "ll-RR" is the C library's "ll_RR.UTF-8"; a locale
// that is not installed, and the invariant locale, compare in "C.UTF-8"
// (code point order). The flags ignoring case and non-spacing characters are
// applied by folding both texts before the comparison.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ql::platform {

// Comparison flags, as the platform numbers them. Others are accepted and
// change nothing here.
constexpr uint32_t NORM_IGNORECASE = 0x00000001;
constexpr uint32_t NORM_IGNORENONSPACE = 0x00000002;
constexpr uint32_t SORT_STRINGSORT = 0x00001000;

// The platform's three-way results.
constexpr int32_t CSTR_LESS_THAN = 1;
constexpr int32_t CSTR_EQUAL = 2;
constexpr int32_t CSTR_GREATER_THAN = 3;

// -1, 0 or 1 as A sorts before, with or after B in the locale ANomLocale:
// nullptr for the user's locale, "" for the invariant locale, else a platform
// locale name ("fr-FR"). Safe from any thread.
int ComparerChainesNatif(const char* ANomLocale, uint32_t AOptions, std::u16string_view A, std::u16string_view B);

// The sort key of a text as ComparerChainesNatif orders it in that locale
// under those flags: ComparerClesTriNatif of two keys gives what
// ComparerChainesNatif gives for their texts. A key is made once (the text
// folded and transformed by the C library's collation), so that a text
// compared again and again is not folded and looked up at every comparison.
// Each zero-free part of the text gives its transformed form, the parts
// joined by zeros (the transformed forms hold none).
std::wstring CleTriNatif(const char* ANomLocale, uint32_t AOptions, std::u16string_view ATexte);
// The same key written into ACle (its content replaced, its room reused).
void CleTriNatif(const char* ANomLocale, uint32_t AOptions, std::u16string_view ATexte, std::wstring& ACle);
// -1, 0 or 1: two keys of CleTriNatif (same locale and flags) compared.
int ComparerClesTriNatif(const std::wstring& A, const std::wstring& B);
// True when CleTriNatif writes the keys of ASCII parts in that locale from
// the characters' weights, read once, rather than by the C library at each
// key: the same keys, found to be what the C library writes for every
// character, every pair and a set of longer texts.
bool CleTriNatifComposee(const char* ANomLocale);

// True when the C library has that locale (nullptr: the user's) installed,
// rather than comparing in the invariant fallback ("" is always there).
bool LocaleNativeInstallee(const char* ANomLocale);

}  // namespace ql::platform
