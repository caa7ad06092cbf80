#include "platform/compression/Crc32Zlib.h"

#include <zlib.h>

#include <algorithm>

namespace ql::platform {

uint32_t Crc32Zlib(uint32_t ACrcInitial, const uint8_t* ADonnees, uint64_t ATaille) {
  if (ADonnees == nullptr) return 0;
  uLong crc = ACrcInitial;
  // crc32_z takes a z_size_t; feed very large buffers in slices it can take.
  constexpr uint64_t kTrancheMax = static_cast<uint64_t>(1) << 30;
  do {
    const uint64_t tranche = std::min(ATaille, kTrancheMax);
    crc = crc32_z(crc, ADonnees, static_cast<z_size_t>(tranche));
    ADonnees += tranche;
    ATaille -= tranche;
  } while (ATaille > 0);
  return static_cast<uint32_t>(crc);
}

}  // namespace ql::platform
