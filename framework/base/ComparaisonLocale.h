// The run-time library's string-comparison call, which the framework can
// redirect: every locale-aware comparison of the process goes through it
// (the string containers' order, ComparerChaines, ComparerTexte...).
//
// Without a replacement it is the platform's locale comparison (the C
// library's collation, platform/texte/ComparaisonNative.h). The ICU collation
// manager installs its interceptor (framework/texte/IntercepteurCompareString.h)
// at start-up and removes it at shutdown; install and remove while no other
// thread compares.
#pragma once

#include <cstdint>
#include <string>

#include "framework/base/Chaine.h"
#include "platform/texte/ComparaisonNative.h"
#include "platform/texte/IdentifiantsLocales.h"

namespace ql {

// Flags, results and locale identifiers as the platform numbers them.
using platform::CSTR_EQUAL;
using platform::CSTR_GREATER_THAN;
using platform::CSTR_LESS_THAN;
using platform::LOCALE_INVARIANT;
using platform::LOCALE_SYSTEM_DEFAULT;
using platform::LOCALE_USER_DEFAULT;
using platform::NORM_IGNORECASE;
using platform::NORM_IGNORENONSPACE;
using platform::SORT_STRINGSORT;

// Takes the place of the platform's comparison. Both operations answer 1
// (less), 2 (equal) or 3 (greater); a negative length means up to the
// terminating zero, and a nil string is empty.
class TRemplacantCompareString {
 public:
  virtual ~TRemplacantCompareString() = default;
  // By locale identifier (LOCALE_INVARIANT, LOCALE_USER_DEFAULT, 0x040C...).
  virtual int32_t CompareString(uint32_t ALocale, uint32_t AOptions, const char16_t* AChaine1, int32_t ALongueur1,
                                const char16_t* AChaine2, int32_t ALongueur2) = 0;
  // By locale name: nullptr for the user's locale, "" for the invariant one.
  virtual int32_t CompareStringEx(const char16_t* ANomLocale, uint32_t AOptions, const char16_t* AChaine1,
                                  int32_t ALongueur1, const char16_t* AChaine2, int32_t ALongueur2) = 0;
};

// The comparison call: the installed replacement's answer, else the
// platform's (1, 2 or 3; 0 for a locale identifier the platform does not
// know, as the platform answers a failure).
int32_t CompareStringRtl(uint32_t ALocale, uint32_t AOptions, const char16_t* AChaine1, int32_t ALongueur1,
                         const char16_t* AChaine2, int32_t ALongueur2);
int32_t CompareStringExRtl(const char16_t* ANomLocale, uint32_t AOptions, const char16_t* AChaine1,
                           int32_t ALongueur1, const char16_t* AChaine2, int32_t ALongueur2);

// Installs ARemplacant (nullptr: the platform's comparison again), which
// stays installed until replaced; answers the one it replaces, which the
// caller then owns (nullptr when none).
TRemplacantCompareString* RemplacerCompareString(TRemplacantCompareString* ARemplacant);
// The installed replacement, nullptr when none.
TRemplacantCompareString* RemplacantCompareString();

// CompareStringRtl of two views in a locale identifier: -1, 0 or 1 (0 too
// for an unknown identifier). The same characters (one view of the same
// data) compare equal at once.
int ComparerChainesLocale(uint32_t ALocale, uint32_t AOptions, StringView A, StringView B);

// The sort key of ATexte under a locale identifier and flags, such that
// ComparerClesTriLocale of two keys gives what ComparerChainesLocale gives
// for their texts: false, and no key, while a replacement is installed (its
// order has no keys here), for an identifier the platform does not know or a
// text beyond the call's 32-bit length. A key is only good while no
// replacement is installed: whoever keeps keys checks RemplacantCompareString
// before comparing them. The key derives from the text: one of a secret is
// wiped before it is freed.
[[nodiscard]] bool CleTriLocale(uint32_t ALocale, uint32_t AOptions, StringView ATexte, std::wstring& ACle);
// -1, 0 or 1: two keys of CleTriLocale (same locale and flags) compared.
inline int ComparerClesTriLocale(const std::wstring& A, const std::wstring& B) {
  return platform::ComparerClesTriNatif(A, B);
}

// The linguistic order of the user's locale, case-sensitive, as the string
// containers order their elements: -1, 0 or 1.
inline int ComparerChainesLocale(StringView A, StringView B) {
  return ComparerChainesLocale(LOCALE_USER_DEFAULT, 0, A, B);
}

}  // namespace ql
