// The two time bases of the system and their conversions.
//
// Both count milliseconds in 64 bits:
// - the tick count: since the machine started, monotonic; for delays,
//   deadlines and time-outs;
// - the UTC timestamp: since 1601-01-01 00:00 UTC (the file-time origin);
//   for dates that are stored or sent.
// Times exchanged between programs are ISO 8601 UTC texts with milliseconds
// ("2024-03-01T12:34:56.789Z").
//
// Tick counts are converted through the difference of the two clocks at the
// moment of the call: good for display and exchange, never for measuring
// delays (the system clock may drift or be set in between).
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/valeurs/Type_DateTime.h"
#include "framework/valeurs/Type_SystemTime.h"

namespace ql {

// A file time: 100 ns intervals since 1601-01-01 00:00 UTC.
using TFileTime = uint64_t;

// The calendar conversions of file times, with the system's rules. A file
// time of 2^63 or more is refused; a record is refused outside the years
// 1601 to 30827 or with a field out of range (a day beyond its month
// included); the day of week is filled on the way out and ignored on the way
// in. False when refused (the output is then left as it was).
bool FileTimeEnSystemTime(TFileTime AFileTime, TypeSystemTime& ASystemTime);
bool SystemTimeEnFileTime(const TypeSystemTime& ASystemTime, TFileTime& AFileTime);

int64_t GetTickCountMs();
int64_t GetHorodatageUtcMs();

int64_t TickCountEnHorodatageUtcMs(int64_t ATickCount);
int64_t HorodatageUtcMsEnTickCount(int64_t AHorodatage);

// The date-time of a timestamp; in the local time zone unless AUtc.
TDateTime HorodatageUtcMsEnDateTime(int64_t AHorodatage, bool AUtc);
// The timestamp of a date-time (a local one unless AUtc), to the nearest
// millisecond, a half to even. A date-time beyond the timestamps' range (or
// a not-a-number) raises EArgumentOutOfRangeException.
int64_t DateTimeEnHorodatageUtcMs(TDateTime ADateTime, bool AUtc);

int64_t FileTimeEnHorodatageUtcMs(TFileTime AFileTime);

// Raise the system-error exception "FileTimeToSystemTime" for a negative
// timestamp or one beyond the file times, "SystemTimeToFileTime" for a record
// that names no time.
TypeSystemTime HorodatageUtcMsEnSystemTime(int64_t AHorodatage);
int64_t SystemTimeEnHorodatageUtcMs(const TypeSystemTime& ASystemTime);

// "YYYY-MM-DDThh:mm:ss.zzzZ" and back. Reading refuses any other shape with
// TextesBibliotheque_RS_DateHeureIncorrecte (Exception), a field that is not made of
// decimal digits with TextesBibliotheque_RS_EntierIncorrect (EConvertError), and an
// impossible date as SystemTimeEnHorodatageUtcMs does.
String HorodatageUtcMsEnIso8601(int64_t AHorodatage);
int64_t Iso8601EnHorodatageUtcMs(StringView ATexte);

TDateTime TickCountEnDateTime(int64_t ATickCount, bool AUtc);
int64_t DateTimeEnTickCount(TDateTime ADateTime, bool AUtc);
String TickCountEnIso8601(int64_t ATickCount);
int64_t Iso8601EnTickCount(StringView ATexte);

// A delay as a wait time-out: the delay itself when positive (at most
// 0xFFFFFFFE, the longest finite wait), otherwise 0xFFFFFFFF (wait forever).
uint32_t DelaiAttenteWindows(int64_t ADelai);

}  // namespace ql
