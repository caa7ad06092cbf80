/*
 * Builds captions and grouped integers for display, and decides whether a print job passes five
 * sheets.
 */
#include "framework/texte/UtilitairesInterface.h"

#include "framework/valeurs/FormatNombre.h"

namespace ql {

String LibelleAvecDeuxPoints(StringView ALibelle) {
  return Format(UtilitairesInterface_RS_LibelleAvecDeuxPoints, ALibelle);
}

String EntierAvecSeparateurMilliers(int64_t AValeur, const TFormatSettings& AParametres) {
  return EntierGroupeParMilliers(AValeur, AParametres.ThousandSeparator);
}

bool PlusDeCinqFeuilles(int32_t ANombrePages, bool ARectoVerso, bool AFeuilleSupplementaire) {
  int64_t feuilles = ANombrePages;
  if (ARectoVerso) {
    // Half the pages, rounded down, then a half rounded to even.
    const int64_t pages = ANombrePages;
    // The negative branch rounds down too, where plain division would round towards zero: -3 gives
    // -2.
    feuilles = pages >= 0 ? pages / 2 : -((1 - pages) / 2);
    // 11 pages give 5, odd, so 6 sheets; 9 give 4, already even, and stay.
    if (pages % 2 != 0 && feuilles % 2 != 0) ++feuilles;
  }
  return feuilles > 5 || (AFeuilleSupplementaire && feuilles == 5);
}

}  // namespace ql
