// Times of day and durations held as minutes or as hundredths of an hour
// (centihours), written the French way: hours, "h", two-digit minutes
// ("1h30"), or decimal hours with the user's decimal separator ("1,50").
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

// The decimal digits of AValeur, a blank (U+0020) between groups of three:
// 1234567 gives "1 234 567". The smallest 64-bit integer is written through
// its magnitude.
String EntierAvecSepMilliers(int64_t AValeur);

class TCustomTime {
 public:
  TCustomTime() = delete;

  static constexpr char16_t kSeparateurHeure = u'h';
  static constexpr const char16_t* kUniteMinute = u"mn";
  static constexpr char16_t kUniteSeconde = u's';
  // The user's decimal separator (the process's format settings).
  static char16_t SeparateurDecimal();

  // AHeureCentieme hundredths of an hour: decimal hours when AEnCentiemes
  // ("1,50"), else hours and minutes rounded to nearest ("1h30"); the
  // separator is left out when AFormat is false, else the decimal separator
  // (AEnCentiemes), ACarSepar or "h" when ACarSepar is empty.
  static String HeureEnChaine(int32_t AHeureCentieme, bool AEnCentiemes, bool AFormat, StringView ACarSepar = {});
  // Hours "h" two-digit minutes; hours grouped by thousands when asked.
  static String MinuteToString(int32_t AMinutes, bool AAvecSepMilliers = false);
  // Rounded to nearest: 1 minute gives 2, 30 give 50, 90 give 150.
  static int32_t MinuteToCentihour(int32_t AMinutes);
  // Decimal hours; AMinimiser drops the decimals of a whole hour and the
  // trailing zero of tenths ("1,5", "1", "1,05").
  static String CentihourToString(int32_t ACentihours, bool AMinimiser);
  // The time of day of a date-time as "08h05".
  static String FormatHeure(TDateTime AHeure);
};

}  // namespace ql
