#include "platform/compression/Crc32Zlib.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>

namespace ql::platform {

namespace {

// From this size on, libdeflate's CRC-32 (the same polynomial and checksums
// as zlib's, by the processor's carry-less multiplication where it has it)
// runs several times faster than zlib's tables; below it, both cost the same.
constexpr uint64_t kTailleMinLibdeflate = 16;

// zlib's own loop over ATaille bytes, fed in slices a z_size_t can take.
uLong Crc32ParZlib(uLong ACrc, const uint8_t* ADonnees, uint64_t ATaille) {
  constexpr uint64_t kTrancheMax = static_cast<uint64_t>(1) << 30;
  do {
    const uint64_t tranche = std::min(ATaille, kTrancheMax);
    ACrc = crc32_z(ACrc, ADonnees, static_cast<z_size_t>(tranche));
    ADonnees += tranche;
    ATaille -= tranche;
  } while (ATaille > 0);
  return ACrc;
}

}  // namespace

uint32_t Crc32Zlib(uint32_t ACrcInitial, const uint8_t* ADonnees, uint64_t ATaille) {
  if (ADonnees == nullptr) return 0;
  if (ATaille >= kTailleMinLibdeflate) {
    static_assert(sizeof(size_t) >= sizeof(uint64_t), "a buffer's size holds in a size_t");
    return libdeflate_crc32(ACrcInitial, ADonnees, static_cast<size_t>(ATaille));
  }
  return static_cast<uint32_t>(Crc32ParZlib(ACrcInitial, ADonnees, ATaille));
}

}  // namespace ql::platform
