// A set of an enumeration of at most 8 values, stored on one byte (bit n for
// value n), as such sets are laid out inside records and on the wire. TSetOf
// always takes 32 bytes, which records laid out by the class library's rules
// cannot hold.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "framework/base/TypeInfo.h"

namespace ql {

template <class E>
struct TSetOfOctet {
  uint8_t Bits = 0;

  constexpr TSetOfOctet() = default;
  constexpr TSetOfOctet(std::initializer_list<E> AElements) {
    for (E e : AElements) Inclure(e);
  }
  constexpr void Inclure(E e) { Bits = static_cast<uint8_t>(Bits | Bit(e)); }
  constexpr void Exclure(E e) { Bits = static_cast<uint8_t>(Bits & ~Bit(e)); }
  constexpr bool Contient(E e) const { return (Bits & Bit(e)) != 0; }
  constexpr bool EstVide() const { return Bits == 0; }
  friend constexpr bool operator==(TSetOfOctet, TSetOfOctet) = default;

 private:
  static constexpr uint8_t Bit(E e) { return static_cast<uint8_t>(1u << (static_cast<unsigned>(e) & 7u)); }
};

template <class E>
const TTypeInfo* QlTypeInfo(const TSetOfOctet<E>*) {
  static const TTypeInfo info = [] {
    TTypeInfo i;
    i.Kind = TTypeKind::tkSet;
    i.Name = "TSetOfOctet";
    i.ElementType = TypeInfo<E>();
    i.TailleStockage = 1;
    return i;
  }();
  return &info;
}

}  // namespace ql
