// Small text and layout rules shared by the console's screens: the French
// caption with its colon, integers with the locale's thousands separator,
// and the page-count rule of the postal-mail print target.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Format.h"

namespace ql {

// French typography: a space before the colon.
QL_RESOURCESTRING(UtilitairesInterface_RS_LibelleAvecDeuxPoints, u"%s :")

String LibelleAvecDeuxPoints(StringView ALibelle);

// The decimal text of AValeur with the settings' thousands separator every
// three digits from the right, "-" in front of a negative value; the
// smallest 64-bit integer is written through its magnitude.
String EntierAvecSeparateurMilliers(int64_t AValeur, const TFormatSettings& AParametres = FormatSettingsGlobales());

// Whether a document of ANombrePages pages needs more than 5 sheets: pages
// halved, rounded to nearest with ties to even, when printed on both sides;
// exactly 5 sheets count as more when an extra sheet is added.
bool PlusDeCinqFeuilles(int32_t ANombrePages, bool ARectoVerso, bool AFeuilleSupplementaire);

}  // namespace ql
