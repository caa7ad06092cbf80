// Sets of an enumeration stored on a fixed unsigned integer (bit n for value
// n), as such sets are laid out inside records and on the wire: TSetOfOctet
// holds 8 values on one byte, TSetOf64 64 values on 8 bytes. TSetOf always
// takes 32 bytes, which records laid out by the class library's rules cannot
// hold.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>

#include "framework/base/TypeInfo.h"

namespace ql {

template <class E, class TStockage>
struct TSetOfBitsFixes {
  static_assert(std::numeric_limits<TStockage>::is_integer && !std::numeric_limits<TStockage>::is_signed);
  static constexpr unsigned KNombreBits = std::numeric_limits<TStockage>::digits;

  TStockage Bits = 0;

  constexpr TSetOfBitsFixes() = default;
  constexpr TSetOfBitsFixes(std::initializer_list<E> AElements) {
    for (E e : AElements) Inclure(e);
  }
  constexpr void Inclure(E e) { Bits = static_cast<TStockage>(Bits | Bit(e)); }
  constexpr void Exclure(E e) { Bits = static_cast<TStockage>(Bits & ~Bit(e)); }
  constexpr bool Contient(E e) const { return (Bits & Bit(e)) != 0; }
  constexpr bool EstVide() const { return Bits == 0; }
  // Every element of this set is in AAutre.
  constexpr bool EstInclusDans(TSetOfBitsFixes AAutre) const { return (Bits & ~AAutre.Bits) == 0; }
  friend constexpr bool operator==(TSetOfBitsFixes, TSetOfBitsFixes) = default;

 private:
  static constexpr TStockage Bit(E e) {
    return static_cast<TStockage>(TStockage{1} << (static_cast<unsigned>(e) & (KNombreBits - 1)));
  }
};

template <class E>
using TSetOfOctet = TSetOfBitsFixes<E, uint8_t>;
template <class E>
using TSetOf64 = TSetOfBitsFixes<E, uint64_t>;

template <class E, class TStockage>
const TTypeInfo* QlTypeInfo(const TSetOfBitsFixes<E, TStockage>*) {
  static_assert(sizeof(TStockage) == 1 || sizeof(TStockage) == 8, "only the two sets above have a type name");
  static const TTypeInfo info = [] {
    TTypeInfo i;
    i.Kind = TTypeKind::tkSet;
    i.Name = sizeof(TStockage) == 1 ? "TSetOfOctet" : "TSetOf64";
    i.ElementType = TypeInfo<E>();
    i.TailleStockage = sizeof(TStockage);
    return i;
  }();
  return &info;
}

}  // namespace ql
