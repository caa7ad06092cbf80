// A person's civility, family name and first names as one display text, in
// one of the numbered formats the user lists offer.
#pragma once

#include <cstdint>
#include <span>

#include "framework/base/Chaine.h"

namespace ql {

// The formats (N family name, P first name, U usual first name, I. initial,
// C civility; a first-name part that is empty leaves N alone):
//   0 N            2 N P          3 N U          6 N I.(P)      7 N I.(U)
//  12 I.(P) N     13 I.(U) N     16 P N         17 U N         25 N P1 P2...
//   1, 4, 5, 8, 9, 14, 15, 18, 19, 26: C and a blank before 0, 2, 3, 6, 7,
//      12, 13, 16, 17, 25
//  10 I.(P)       11 I.(U)       20, 21, 22 the first, second, third first
//  name           23 U           24 P1 P2...
// U stands for the usual first name, or the first one when it is empty; an
// initial is the first character (a whole code point) in upper case and ".".
// 27 and above give an empty text. The result never starts or ends with
// blanks.
String FormaterNomPersonne(StringView ANom, std::span<const String> APrenoms, StringView APrenomUsuel,
                           StringView ACivilite, uint8_t AFormat);

}  // namespace ql
