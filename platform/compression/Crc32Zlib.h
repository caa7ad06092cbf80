// zlib's CRC-32, for the layers that may not include zlib.h.
#pragma once

#include <cstdint>

namespace ql::platform {

// crc32 continuing from ACrcInitial over ATaille bytes (0 starts the standard
// CRC-32). No buffer at all (nullptr) gives 0, as zlib answers.
uint32_t Crc32Zlib(uint32_t ACrcInitial, const uint8_t* ADonnees, uint64_t ATaille);

}  // namespace ql::platform
