// A point of the screen or of a drawing, in pixels.
#pragma once

#include <cstdint>

namespace ql {

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;

  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

}  // namespace ql
