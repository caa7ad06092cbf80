// The class library's edit masks, as entry fields and FormatMaskText read
// them: "!99 99 99;0;_".
//
// The mask proper is followed by up to two fields, each after a ";" among
// the mask's last four characters: "0" when the literals are not part of the
// value (any other character: they are), then the character that shows an
// empty position in an entry field ("_" by default). In the mask proper:
//   0 L A C        a required position (digit, letter, letter or digit, any);
//   9 l a c #      an optional one;
//   \x             the character x as a literal;
//   !              the value fills the positions from the right, the unused
//                  ones being at the start (from the left without it);
//   > <            upper-/lower-case directives (no effect on formatting);
//   anything else  a literal (":" and "/" included).
#pragma once

#include "framework/base/Chaine.h"

namespace ql {

// The class library's FormatMaskText: AValeur's characters placed in the
// mask's positions, in order, with the mask's literals between them; a
// position left without a character is a space (the blank character of the
// mask only shows in entry fields). Characters beyond the positions stay at
// the end (at the start with "!"). Characters are not checked against their
// positions' kind. When the literals are part of the value, it already holds
// them and is answered as it is.
//   FormatMaskText(u"!99 99 99;0;_", u"61234") == u" 6 12 34"
String FormatMaskText(StringView AMasque, StringView AValeur);

// The character that shows an empty position in an entry field: the mask's
// third field, "_" without one.
char16_t CaractereBlancMasque(StringView AMasque);
// False when the mask's second field is "0": the value holds only the
// characters of the positions, not the literals.
bool MasqueGardeLitteraux(StringView AMasque);

}  // namespace ql
