// A rectangle of the screen or of a drawing, in pixels: Right and Bottom lie
// just outside it.
#pragma once

#include <cstdint>

namespace ql {

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

}  // namespace ql
