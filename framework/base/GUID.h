// Interface and object identifiers: the 128-bit GUID, its text form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and its 16-byte layout.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "framework/base/Chaine.h"

namespace ql {

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  std::array<uint8_t, 8> D4{};

  // Two 64-bit comparisons, rather than one per field and byte.
  friend constexpr bool operator==(const TGUID& A, const TGUID& B) noexcept {
    const auto a = std::bit_cast<std::array<uint64_t, 2>>(A);
    const auto b = std::bit_cast<std::array<uint64_t, 2>>(B);
    return ((a[0] ^ b[0]) | (a[1] ^ b[1])) == 0;
  }
  friend constexpr auto operator<=>(const TGUID&, const TGUID&) = default;

  bool EstNul() const { return *this == TGUID{}; }

  // Upper-case text with braces, as identifiers are shown and exchanged.
  String EnTexte() const;

  // Reads the braced text form (hexadecimal digits of either case). Raises
  // EConvertError for anything else.
  static TGUID DepuisTexte(StringView ATexte);

  // The 16 bytes as stored and sent: D1, D2 and D3 little-endian, then D4.
  std::array<uint8_t, 16> EnOctets() const;
  static TGUID DepuisOctets(const std::array<uint8_t, 16>& AOctets);

  // Compile-time reading of a literal, for the identifiers of interfaces.
  template <size_t N>
  static consteval TGUID Litteral(const char (&ATexte)[N]);
};

static_assert(sizeof(TGUID) == 16, "a GUID is its 16 bytes, without padding");

namespace detail {
consteval uint32_t ChiffreHexa(char c) {
  const int valeur = ValeurChiffreHexa(static_cast<char16_t>(static_cast<unsigned char>(c)));
  if (valeur < 0) throw "invalid hexadecimal digit in a GUID literal";
  return static_cast<uint32_t>(valeur);
}
consteval uint32_t LireHexa(const char* p, int nb) {
  uint32_t v = 0;
  for (int i = 0; i < nb; ++i) v = (v << 4) | ChiffreHexa(p[i]);
  return v;
}
}  // namespace detail

template <size_t N>
consteval TGUID TGUID::Litteral(const char (&ATexte)[N]) {
  static_assert(N == 39, "a GUID literal is {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
  const char* t = ATexte;
  if (t[0] != '{' || t[9] != '-' || t[14] != '-' || t[19] != '-' || t[24] != '-' || t[37] != '}')
    throw "malformed GUID literal";
  TGUID g;
  g.D1 = detail::LireHexa(t + 1, 8);
  g.D2 = static_cast<uint16_t>(detail::LireHexa(t + 10, 4));
  g.D3 = static_cast<uint16_t>(detail::LireHexa(t + 15, 4));
  g.D4[0] = static_cast<uint8_t>(detail::LireHexa(t + 20, 2));
  g.D4[1] = static_cast<uint8_t>(detail::LireHexa(t + 22, 2));
  for (int i = 0; i < 6; ++i) g.D4[2 + i] = static_cast<uint8_t>(detail::LireHexa(t + 25 + 2 * i, 2));
  return g;
}

// Shorthand for interface declarations: QL_GUID("{...}").
#define QL_GUID(ATexte) (::ql::TGUID::Litteral(ATexte))

// A new random identifier (version 4), from the cryptographic generator.
TGUID CreerGUID();

}  // namespace ql
