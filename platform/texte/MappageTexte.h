// Text mappings the platform offers (string folding, lower-casing in the
// invariant locale) and character categories, over ICU's normalisation, case
// mapping and character properties.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ql::platform {

// String folding options (FoldString), as the platform numbers them.
constexpr uint32_t MAP_FOLDCZONE = 0x0010;          // compatibility-zone characters to their standard form
constexpr uint32_t MAP_PRECOMPOSED = 0x0020;        // to precomposed characters (canonical composition)
constexpr uint32_t MAP_COMPOSITE = 0x0040;          // to base characters and combining marks
constexpr uint32_t MAP_FOLDDIGITS = 0x0080;         // every digit to 0-9
constexpr uint32_t MAP_EXPAND_LIGATURES = 0x2000;   // ligatures to their letters ("æ" → "ae")

// Folds ATexte with AOptions into AResultat. Returns 0, or the error code:
// ERROR_INVALID_PARAMETER for no option, an unknown one or a combination the
// platform refuses (precomposed with composite, ligatures with either).
int32_t ReplierTexte(std::u16string_view ATexte, uint32_t AOptions, std::u16string& AResultat);

// Lower-cases ATexte with the invariant locale's full case mapping. Returns
// 0, or the error code.
int32_t MinusculesInvariantes(std::u16string_view ATexte, std::u16string& AResultat);

// ATexte upper-cased with the invariant locale's full case mapping ("ß"
// gives "SS"): the keys of name registries that ignore case. Ill-formed text
// is mapped code unit by code unit.
std::u16string MajusculesInvariantes(std::u16string_view ATexte);

// The simple lower case of one code unit (itself when it has none).
char16_t MinusculeCaractere(char16_t ACaractere);

// True for a letter (Unicode categories Lu, Ll, Lt, Lm, Lo) or a decimal
// digit (Nd).
bool EstLettreOuChiffre(char32_t ACaractere);

// ATexte decomposed (canonical decomposition) without its non-spacing marks:
// the letters that accents sit on. Ill-formed text is kept as it is.
std::u16string SansMarquesNonEspacantes(std::u16string_view ATexte);

}  // namespace ql::platform
