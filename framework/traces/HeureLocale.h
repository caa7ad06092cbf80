// The local wall time of a moment, broken down, for the time stamps that
// traces put in front of their lines.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/valeurs/Type_SystemTime.h"

namespace ql {

// The local date and time (the machine's time zone) of a UTC timestamp
// (milliseconds since 1601, as GetHorodatageUtcMs gives).
TypeSystemTime SystemTimeLocal(int64_t AHorodatageUtcMs);

// The local date and time now.
TypeSystemTime HeureLocaleCourante();

// "dd/mm/yyyy hh:nn:ss:zzz" of the local time now, the time stamp of trace
// and journal lines.
String HorodatageLigneLocale();

}  // namespace ql
