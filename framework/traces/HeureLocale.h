// The local wall time of a moment, broken down, for the time stamps that
// traces put in front of their lines.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/base/Chaine.h"
#include "framework/valeurs/Type_SystemTime.h"

namespace ql {

// The clock of the traces and journals: the UTC timestamp now (milliseconds
// since 1601, as GetHorodatageUtcMs). Tests set the time through it.
using THorlogeUtc = std::function<int64_t()>;

// AHorloge's time, or GetHorodatageUtcMs when it is nil.
int64_t LireHorloge(const THorlogeUtc& AHorloge);

// The local date and time (the machine's time zone) of a UTC timestamp
// (milliseconds since 1601, as GetHorodatageUtcMs gives).
TypeSystemTime SystemTimeLocal(int64_t AHorodatageUtcMs);

// The local date and time now.
TypeSystemTime HeureLocaleCourante();

// "dd/mm/yyyy hh:nn:ss:zzz" of the local time now, the time stamp of trace
// and journal lines.
String HorodatageLigneLocale();
// The same of a UTC timestamp.
String HorodatageLigneLocale(int64_t AHorodatageUtcMs);

// The local time of a UTC timestamp in ISO 8601 with milliseconds, followed
// by "Z" when the local offset is zero, otherwise by the offset: a sign and
// "hh:mm" ("2026-01-15T13:00:00.000+01:00").
String HorodatageIso8601Local(int64_t AHorodatageUtcMs);

}  // namespace ql
