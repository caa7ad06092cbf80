/*
 * Computes checksums, bit counts and roundings without keeping any state between calls. CRC-16
 * uses a table built at compile time, while CRC-32 is left to the platform layer. The rounding
 * functions build on one another: ArrondirEntier turns "nearest" into a floor,
 * ArrondirAvecTolerance shifts the value, and ArrondirSelonMode rounds it and checks that it fits
 * 64 bits.
 */
#include "framework/valeurs/Mathematique.h"

#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "platform/compression/Crc32Zlib.h"

namespace ql {

namespace {

constexpr std::array<uint16_t, 256> TableCrc16() {
  std::array<uint16_t, 256> table{};
  for (unsigned octet = 0; octet < 256; ++octet) {
    uint16_t crc = static_cast<uint16_t>(octet);
    // The register shifts out its low bit first, hence 0xA001, which is 0x8005 with its bits
    // reversed.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    table[octet] = crc;
  }
  return table;
}

constexpr std::array<uint16_t, 256> kTableCrc16 = TableCrc16();

// The integer nearest x, a half to the even neighbour, computed exactly
// whatever the thread's rounding mode: x - floor(x) is exact for doubles.
double ArrondiPairExact(double x) {
  const double inferieur = std::floor(x);
  const double reste = x - inferieur;
  if (reste > 0.5) return inferieur + 1;
  if (reste < 0.5) return inferieur;
  // 2.5 has the even floor 2 and gives 2; -2.5 has the odd floor -3 and gives -2.
  return std::fmod(inferieur, 2.0) == 0 ? inferieur : inferieur + 1;
}

}  // namespace

uint16_t TMethodesMathematique::Crc16(const void* ABuffer, int32_t ATaille) {
  if (ABuffer == nullptr) return 0;
  const auto* octets = static_cast<const uint8_t*>(ABuffer);
  uint16_t crc = 0;
  // One table entry stands for the eight single-bit steps of a byte.
  for (int32_t i = 0; i < ATaille; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ kTableCrc16[(crc ^ octets[i]) & 0xFF]);
  return crc;
}

uint32_t TMethodesMathematique::Crc32(const void* ABuffer, uint64_t ATaille, uint32_t ACrcInitial) {
  return platform::Crc32Zlib(ACrcInitial, static_cast<const uint8_t*>(ABuffer), ATaille);
}

uint32_t TMethodesMathematique::Crc32(std::span<const uint8_t> ADonnees, uint32_t ACrcInitial) {
  // An empty array is no buffer at all, whatever pointer the span holds.
  if (ADonnees.empty()) return 0;
  return Crc32(ADonnees.data(), ADonnees.size(), ACrcInitial);
}

uint32_t TMethodesMathematique::Crc32_Old(StringView AChaine) {
  std::vector<uint8_t> octets;
  octets.reserve(AChaine.size() * 2);
  for (const char16_t c : AChaine) {
    // Low byte first, whatever the machine's byte order, so that the checksum is the same
    // everywhere.
    octets.push_back(static_cast<uint8_t>(c & 0xFF));
    octets.push_back(static_cast<uint8_t>(c >> 8));
  }
  return ~Crc32(octets, 0xFFFFFFFF);
}

int32_t TMethodesMathematique::CompterElements(const void* AEnsemble, int32_t ATaille) {
  if (AEnsemble == nullptr) return 0;
  const auto* octets = static_cast<const uint8_t*>(AEnsemble);
  int32_t nombre = 0;
  for (int32_t i = 0; i < ATaille; ++i) nombre += std::popcount(octets[i]);
  return nombre;
}

int64_t ArrondirSelonMode(double x, TFPURoundingMode AMode) {
  double arrondi;
  switch (AMode) {
    case rmDown: arrondi = std::floor(x); break;
    case rmUp: arrondi = std::ceil(x); break;
    case rmTruncate: arrondi = std::trunc(x); break;
    default: arrondi = ArrondiPairExact(x); break;
  }
  // [-2^63, 2^63): both bounds are exact doubles; a not-a-number fails both.
  constexpr double kLimite = 9223372036854775808.0;
  if (!(arrondi >= -kLimite && arrondi < kLimite))
    throw EArgumentOutOfRangeException(Format(Mathematique_RS_ArrondiHorsLimites, x));
  return static_cast<int64_t>(arrondi);
}

int64_t ArrondirAvecTolerance(double x, TFPURoundingMode AMode) {
  switch (AMode) {
    // Moves down, against the direction of rounding: 3 + 1e-13 falls just below 3 and gives 3, not
    // 4.
    case rmUp: x -= kToleranceArrondi; break;
    case rmTruncate:
      if (x > 0) x += kToleranceArrondi;
      else if (x < 0) x -= kToleranceArrondi;
      break;
    // rmNearest takes this branch too, so 2.5 moves past the half and gives 3.
    default: x += kToleranceArrondi; break;
  }
  return ArrondirSelonMode(x, AMode);
}

int64_t ArrondirEntier(double x, TFPURoundingMode AMode) {
  // The floor makes halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
  if (AMode == rmNearest) return ArrondirAvecTolerance(x + 0.5, rmDown);
  return ArrondirAvecTolerance(x, AMode);
}

}  // namespace ql
