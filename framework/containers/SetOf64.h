// A set of an enumeration of at most 64 values, stored on 64 bits (bit n for
// value n), as such sets are laid out inside records and on the wire. TSetOf
// always takes 32 bytes, which records laid out by the class library's rules
// cannot hold; TSetOfOctet holds 8 values.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "framework/base/TypeInfo.h"

namespace ql {

template <class E>
struct TSetOf64 {
  uint64_t Bits = 0;

  constexpr TSetOf64() = default;
  constexpr TSetOf64(std::initializer_list<E> AElements) {
    for (E e : AElements) Inclure(e);
  }
  constexpr void Inclure(E e) { Bits |= Bit(e); }
  constexpr void Exclure(E e) { Bits &= ~Bit(e); }
  constexpr bool Contient(E e) const { return (Bits & Bit(e)) != 0; }
  constexpr bool EstVide() const { return Bits == 0; }
  // Every element of this set is in AAutre.
  constexpr bool EstInclusDans(TSetOf64 AAutre) const { return (Bits & ~AAutre.Bits) == 0; }
  friend constexpr bool operator==(TSetOf64, TSetOf64) = default;

 private:
  static constexpr uint64_t Bit(E e) { return uint64_t{1} << (static_cast<unsigned>(e) & 63u); }
};

template <class E>
const TTypeInfo* QlTypeInfo(const TSetOf64<E>*) {
  static const TTypeInfo info = [] {
    TTypeInfo i;
    i.Kind = TTypeKind::tkSet;
    i.Name = "TSetOf64";
    i.ElementType = TypeInfo<E>();
    i.TailleStockage = 8;
    return i;
  }();
  return &info;
}

}  // namespace ql
