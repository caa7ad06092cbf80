// The text form of a set of up to 256 members, so that set-valued options can
// be typed and stored as text: "[1..3,5,7..9]", "[]" for the empty set.
#pragma once

#include <array>
#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfo.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

// A set of bytes: bit n of the 32 bytes stands for member n, member 0 in the
// lowest bit of the first byte (the layout of TSetOf).
using TypeOctetsSetOf = std::array<uint8_t, 32>;

class TEncodageSetOf : public TClasseNonInstanciable {
 public:
  // Writes the members in ascending order, every run of two or more
  // consecutive members as "first..last", separated by ",", in brackets.
  // Always true.
  static bool EncoderSetOfEnCHaine(String& AChaine, const TypeOctetsSetOf& ASetOf);
  // Clears the set, then reads the text form. Items are member numbers or
  // ranges "a..b" (b below a adds nothing); each number is a 32-bit integer
  // standing for the member of its low 8 bits. Blanks are allowed around the
  // whole, before and after an item, but not before "..". False at the first
  // fault (missing brackets, empty item, not a number, "a..b..c"), the set
  // then holding the members read before it.
  static bool DecoderChaineEnSetOf(StringView AChaine, TypeOctetsSetOf& ASetOf);

  // The same over a set of an enumeration or byte type.
  template <class E>
  static bool EncoderSetOfEnCHaine(String& AChaine, const TSetOf<E>& ASetOf) {
    return EncoderSetOfEnCHaine(AChaine, ASetOf.FOctets);
  }
  template <class E>
  static bool DecoderChaineEnSetOf(StringView AChaine, TSetOf<E>& ASetOf) {
    return DecoderChaineEnSetOf(AChaine, ASetOf.FOctets);
  }
};

}  // namespace ql
