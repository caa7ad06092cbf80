// A broken-down calendar time, field for field the record the system's time
// conversions fill and read (Gregorian calendar, day of week 0 = Sunday).
#pragma once

#include <cstdint>

namespace ql {

struct TypeSystemTime {
  uint16_t wYear = 0;
  uint16_t wMonth = 0;         // 1 to 12
  uint16_t wDayOfWeek = 0;     // 0 (Sunday) to 6; ignored when read
  uint16_t wDay = 0;           // 1 to 31
  uint16_t wHour = 0;
  uint16_t wMinute = 0;
  uint16_t wSecond = 0;
  uint16_t wMilliseconds = 0;

  friend bool operator==(const TypeSystemTime&, const TypeSystemTime&) = default;
};

}  // namespace ql
