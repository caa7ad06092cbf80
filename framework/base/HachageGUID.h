// The standard hash of an identifier, for the hashed containers keyed by
// TGUID (std::unordered_map, THashMap). Kept out of GUID.h, which every
// interface includes, so that only the units that hash identifiers pay for
// <functional>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "framework/base/GUID.h"

template <>
struct std::hash<ql::TGUID> {
  size_t operator()(const ql::TGUID& g) const noexcept {
    uint64_t a = (uint64_t(g.D1) << 32) | (uint64_t(g.D2) << 16) | g.D3;
    uint64_t b = 0;
    for (uint8_t o : g.D4) b = (b << 8) | o;
    return std::hash<uint64_t>{}(a * 0x9E3779B97F4A7C15ull ^ b);
  }
};
