// A version: a list of unsigned 32-bit numbers, major first ("3.2.0.17").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "framework/base/Chaine.h"

namespace ql {

struct TypeVersion {
  std::vector<uint32_t> Numeros;

  // A version made of these numbers.
  static TypeVersion Create(std::initializer_list<uint32_t> ANumeros);
  static TypeVersion Create(std::vector<uint32_t> ANumeros);
  // The first ANombre numbers of AVersion; with ACompleter a shorter version
  // is padded with zeros up to ANombre numbers.
  static TypeVersion Create(const TypeVersion& AVersion, int32_t ANombre, bool ACompleter);

  // The numbers from APremier (0-based) on, joined by ASeparateur; empty
  // when APremier is past the last number.
  String EnChaine(StringView ASeparateur = u".", int32_t APremier = 0) const;

  bool EstVide() const { return Numeros.empty(); }
  // Exactly four numbers, the fourth above 127.
  bool EstVersionSpeciale() const;
  // The release: the first number, and the second shifted right by 8 bits.
  // An empty version gives 0.0; a version of one number gives that number
  // and 0.
  TypeVersion VersionPrincipale() const;

  // Number by number: equal when both hold the same numbers (1.2 differs
  // from 1.2.0).
  friend bool operator==(const TypeVersion&, const TypeVersion&) = default;
  // Number by number, then the shorter first (1.2 < 1.2.0 < 1.3).
  friend auto operator<=>(const TypeVersion& A, const TypeVersion& B) { return A.Numeros <=> B.Numeros; }
};

}  // namespace ql
