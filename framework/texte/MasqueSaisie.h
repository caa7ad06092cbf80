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

#include <vector>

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

// One character of an entry field laid out by its mask: a literal, or a
// position with the mask character saying what it takes.
struct TCaseMasque {
  bool EstPosition = false;
  // The literal, or the position's kind: 0 9 # L l A a C c.
  char16_t Caractere = 0;
};
// The entry field's characters, in order ("!", case directives and the
// fields left out).
[[nodiscard]] std::vector<TCaseMasque> CasesMasqueSaisie(StringView AMasque);
// Whether a position of kind AGenre takes ACaractere: 0 and 9 a digit, # a
// digit or a sign, L and l a letter, A and a a letter or a digit, C and c
// any character.
[[nodiscard]] bool CaseAccepte(char16_t AGenre, char16_t ACaractere);
// Whether a position of kind AGenre must be filled (0 L A C).
[[nodiscard]] bool CaseRequise(char16_t AGenre);

}  // namespace ql
