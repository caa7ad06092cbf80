// Numbers written as the items of a list are numbered: in digits, in letters
// (A ... Z, AA ...) or in Roman numerals.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

// The numbering kinds.
inline constexpr int32_t kNumerotationDecimale = 0;
inline constexpr int32_t kNumerotationLettres = 1;
inline constexpr int32_t kNumerotationRomaine = 2;

class TNumerotation : public TClasseNonInstanciable {
 public:
  // AValue written in the numbering kind AFormat:
  // - decimal: the signed decimal digits;
  // - letters: bijective base 26 of AValue taken as a 16-bit unsigned
  //   number: 1 → A, 26 → Z, 27 → AA, 702 → ZZ, 703 → AAA; 0 → "";
  // - Roman: hundreds, tens and units with C/D/M, X/L/C and I/V/X (4 → IV,
  //   9 → IX), each thousand as one M before them; 0 or less → "";
  // - any other kind: "".
  static String IntToTypeNumerotation(int32_t AValue, int32_t AFormat);
};

}  // namespace ql
