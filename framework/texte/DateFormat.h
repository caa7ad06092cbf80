// Dates as the console shows and reads them: the entry pattern, edit mask
// and empty text that follow the order of the user's short date format, the
// splitting of a typed date, and the texts of a date, a time, a long
// duration and a period.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Format.h"
#include "framework/base/TypeInfo.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

QL_RESOURCESTRING(DateFormat_RS_ALHeure, u"à")
QL_RESOURCESTRING(DateFormat_RS_EntreLesHeures, u"%s de %s à %s")
QL_RESOURCESTRING(DateFormat_RS_DuAu, u"du %s au %s")

// Options of the date texts (bit values 1, 2, 4, 8, 16, 32).
QL_ENUMERATION(TypeOptionDateTimeFormat, dfPrefixeNomJour, dfPrefixeNomJourLong, dfAnnee2Digits, dfAnnee4Digits,
               dfAvecHeures, dfAvecSecondes)
using TypeDateTimeFormat = TSetOf<TypeOptionDateTimeFormat>;

// The display pattern ("dd/mm/yyyy", "/" standing for the separator), the
// edit mask ("!90\/90\/0000;1;0") and the empty text ("00/00/0000") of date
// entry, in the order of AParametres' short date format.
void GetFormatsSaisieDate(String& APattern, String& AMasque, String& ATexteVide,
                          const TFormatSettings& AParametres = FormatSettingsGlobales());

// A typed date split by the settings' date separator into year, month and
// day in the short date format's order; the day brought into 1..31, a month
// that is not 0 into 1..12, the year not expanded. False, nothing written,
// when the first number is 0 (or is no number).
bool DecomposerDateSaisie(StringView ATexte, uint16_t& AAnnee, uint16_t& AMois, uint16_t& AJour,
                          const TFormatSettings& AParametres = FormatSettingsGlobales());

// A duration in total hours: "25h03", or "25h03mn07s" with dfAvecSecondes.
String DureeEnHeuresEnChaine(TDateTime ADuree, TypeDateTimeFormat AOptions);

// The time of day, "08:00" or "08:00:15" with dfAvecSecondes.
String HeureEnChaineSelonFormat(TDateTime AValeur, TypeDateTimeFormat AOptions);

// The date without its year unless dfAnnee2Digits or dfAnnee4Digits, the day
// name in front with dfPrefixeNomJour(Long), "à" and the time after it with
// dfAvecHeures or dfAvecSecondes.
String DateEnChaine(TDateTime AValeur, TypeDateTimeFormat AOptions,
                    const TFormatSettings& AParametres = FormatSettingsGlobales());

// "du 12/03 au 13/03" over several days; "12/03 de 08:00 à 10:30" within a
// day with dfAvecHeures and two times; else the date of ADebut.
String PeriodeEnChaine(TDateTime ADebut, TDateTime AFin, TypeDateTimeFormat AOptions,
                       const TFormatSettings& AParametres = FormatSettingsGlobales());

}  // namespace ql
