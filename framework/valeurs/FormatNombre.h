// The class library's pattern-based float formatting and its float reading
// with chosen separators.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/Format.h"

namespace ql {

// AValeur written with a pattern of one section:
//   0   a digit, written even when it is a leading or trailing zero
//   #   a digit, left out when it is a leading or trailing zero
//   .   the place of the settings' decimal separator (the first one counts)
//   ,   anywhere before the point: thousands grouped with the settings'
//       thousands separator
// Text before the first and after the last of these is kept as it stands.
// Rounds halves away from zero, as Format does: FormatFloat("0.00", 12.5)
// is "12,50", FormatFloat("0.##", 12.5) "12,5", FormatFloat("00.00", 5.5)
// "05,50". Not-a-numbers and infinities give "NAN", "INF" and "-INF".
String FormatFloat(StringView AFormat, double AValeur, const TFormatSettings& AParametres = FormatSettingsGlobales());

// A decimal number as the class library reads one with the settings:
// blanks around it, an optional sign, digits with at most one decimal
// separator (the settings' one), an optional exponent ("E" or "e", a sign,
// digits); at least one digit. False, AValeur untouched, for anything else.
bool TryTexteEnReel(StringView ATexte, double& AValeur, const TFormatSettings& AParametres = FormatSettingsGlobales());
// The same with ASeparateurDecimal as the decimal separator.
bool TryTexteEnReel(StringView ATexte, double& AValeur, char16_t ASeparateurDecimal);

// The decimal digits of AValeur with ASeparateur between groups of three
// from the right (none when ASeparateur is 0), "-" in front of a negative
// value. The smallest 64-bit integer is written through its magnitude.
String EntierGroupeParMilliers(int64_t AValeur, char16_t ASeparateur);

}  // namespace ql
