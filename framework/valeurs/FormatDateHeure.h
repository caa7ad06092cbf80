// The class library's date-time helpers over TDateTime: fields of a
// date-time and back, date-time patterns, and the comparison that takes
// values less than one millisecond apart as equal.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/Format.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

inline constexpr double kUneMilliseconde = 1.0 / 86400000.0;

// The fields of a date-time. The date is the whole part (counted towards
// zero), the time of day the absolute fraction, both after rounding the
// value to the nearest millisecond (a half to even): -1.25 is 1899-12-29
// 06:00, as the class library reads it.
struct TDateHeureDecomposee {
  int32_t NumeroJour = 0;  // the whole days since 1899-12-30, towards zero
  int32_t Annee = 0;
  uint16_t Mois = 0;
  uint16_t Jour = 0;
  uint16_t Heure = 0;
  uint16_t Minute = 0;
  uint16_t Seconde = 0;
  uint16_t Milliseconde = 0;
  uint16_t JourSemaine = 0;  // 1 Sunday ... 7 Saturday
};

// Raises EConvertError (TextesBibliotheque_RS_DateHeureIncorrecte) for a
// value that is not a number, infinite or outside the years 1 to 9999.
TDateHeureDecomposee DecomposerDateHeure(TDateTime ADateHeure);

// The date-time of a date (midnight) and of a time of day (a fraction).
// Raise EConvertError for a date outside the years 1 to 9999 or a field out
// of range (a day beyond its month included), or a time field out of range.
TDateTime EncoderDate(int32_t AAnnee, uint16_t AMois, uint16_t AJour);
TDateTime EncoderHeure(uint16_t AHeure, uint16_t AMinute, uint16_t ASeconde, uint16_t AMilliseconde);

// A date-time written with a pattern of the class library (letters in either
// case):
//   d dd ddd dddd   day, two-digit day, short and long day name
//   ddddd           the short date pattern of the settings
//   m mm mmm mmmm   month, two-digit month, short and long month name; minutes
//                   right after an hour field
//   yy yyyy         two-digit year, four-digit year (any other count: four)
//   h hh n nn s ss  hours, minutes, seconds, one or two digits
//   z zzz           milliseconds
//   /  :            the settings' date and time separators
//   "..." '...'     text kept as it stands
// Any other character is kept. Raises as DecomposerDateHeure.
String FormatDateTime(StringView AFormat, TDateTime ADateHeure,
                      const TFormatSettings& AParametres = FormatSettingsGlobales());

// -1, 0 or 1 as A is before, within one millisecond of, or after B.
int CompareDateTime(TDateTime A, TDateTime B);
bool SameDateTime(TDateTime A, TDateTime B);

}  // namespace ql
