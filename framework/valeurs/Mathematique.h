// Checksums, bit counting and rounding shared across the system.
#pragma once

#include <cstdint>
#include <span>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(Mathematique_RS_ArrondiHorsLimites,
                  u"La valeur %g ne peut pas être arrondie en un entier sur 64 bits")

// Rounding modes, numbered as the class library numbers them.
enum TFPURoundingMode : uint8_t {
  rmNearest = 0,   // to nearest, a half to the even neighbour
  rmDown = 1,      // towards minus infinity
  rmUp = 2,        // towards plus infinity
  rmTruncate = 3,  // towards zero
};

// Margin that absorbs the representation error of doubles before rounding.
inline constexpr double kToleranceArrondi = 1e-12;

class TMethodesMathematique {
 public:
  TMethodesMathematique() = delete;

  // CRC-16/ARC: reflected polynomial 0x8005, initial value 0, no final
  // exclusive-or. A negative size or no buffer checks nothing (0).
  static uint16_t Crc16(const void* ABuffer, int32_t ATaille);

  // zlib's CRC-32 continuing from ACrcInitial (0 starts the standard CRC-32).
  // Zero bytes of a buffer leave ACrcInitial as it is; no buffer at all
  // (nullptr, or an empty array) gives 0, as zlib answers.
  static uint32_t Crc32(const void* ABuffer, uint64_t ATaille, uint32_t ACrcInitial);
  static uint32_t Crc32(std::span<const uint8_t> ADonnees, uint32_t ACrcInitial);

  // The older text checksum: the complement of the CRC-32 of the text's
  // UTF-16LE bytes continued from $FFFFFFFF ($FFFFFFFF for an empty text).
  static uint32_t Crc32_Old(StringView AChaine);

  // The number of bits set in ATaille bytes: the members of a stored set.
  static int32_t CompterElements(const void* AEnsemble, int32_t ATaille);
};

// x rounded to an integer under AMode. The thread's floating-point rounding
// mode is left as it is. A result beyond 64 bits (or a not-a-number) raises
// EArgumentOutOfRangeException.
int64_t ArrondirSelonMode(double x, TFPURoundingMode AMode);

// ArrondirSelonMode after moving x by kToleranceArrondi the way that mode
// needs, so that a value a rounding error away from an integer gives it.
int64_t ArrondirAvecTolerance(double x, TFPURoundingMode AMode);

// As ArrondirAvecTolerance, except that rmNearest rounds a half up (towards
// plus infinity), not to even: floor(x + 0.5 + tolerance).
int64_t ArrondirEntier(double x, TFPURoundingMode AMode);

}  // namespace ql
