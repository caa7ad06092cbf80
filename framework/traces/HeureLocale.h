// The local wall time of a moment, broken down, for the time stamps that
// traces put in front of their lines.
#pragma once

#include <cstdint>

#include "framework/valeurs/Type_SystemTime.h"

namespace ql {

// The local date and time (the machine's time zone) of a UTC timestamp
// (milliseconds since 1601, as GetHorodatageUtcMs gives).
TypeSystemTime SystemTimeLocal(int64_t AHorodatageUtcMs);

// The local date and time now.
TypeSystemTime HeureLocaleCourante();

}  // namespace ql
