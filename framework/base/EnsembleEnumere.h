// A set of values of an enumeration, as the class library's "set of": one
// bit per value, for enumerations of at most 64 values numbered from 0.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace ql {

template <class E>
class TEnsembleEnumere {
 public:
  constexpr TEnsembleEnumere() = default;
  constexpr TEnsembleEnumere(std::initializer_list<E> AValeurs) {
    for (E valeur : AValeurs) FBits |= Bit(valeur);
  }

  constexpr bool Contient(E AValeur) const { return (FBits & Bit(AValeur)) != 0; }
  constexpr bool EstVide() const { return FBits == 0; }
  constexpr TEnsembleEnumere& Inclure(E AValeur) {
    FBits |= Bit(AValeur);
    return *this;
  }
  constexpr TEnsembleEnumere& Exclure(E AValeur) {
    FBits &= ~Bit(AValeur);
    return *this;
  }

  friend constexpr bool operator==(TEnsembleEnumere, TEnsembleEnumere) = default;

 private:
  static constexpr uint64_t Bit(E AValeur) { return uint64_t{1} << static_cast<unsigned>(AValeur); }

  uint64_t FBits = 0;
};

}  // namespace ql
