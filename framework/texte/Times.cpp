/*
 * Writes durations and times of day as text, and converts minutes to centihours. Signed durations
 * are worked out on their 64-bit magnitude, split into hours and remainder, and get their minus
 * sign back last, so negative and positive values round alike. No state is kept here; the decimal
 * separator comes from the global format settings.
 */
#include "framework/texte/Times.h"

#include <cstdlib>

#include "framework/base/Format.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/FormatNombre.h"

namespace ql {

namespace {

// Two digits, zero first.
void AjouterDeuxChiffres(String& ATexte, int64_t AValeur) {
  // Only tens and units are written: 5 gives 05, and hundreds would be lost.
  ATexte += static_cast<char16_t>(u'0' + AValeur / 10 % 10);
  ATexte += static_cast<char16_t>(u'0' + AValeur % 10);
}

String EntierDecimal(uint64_t AValeur) { return Format(u"%d", AValeur); }

}  // namespace

String EntierAvecSepMilliers(int64_t AValeur) { return EntierGroupeParMilliers(AValeur, u' '); }

char16_t TCustomTime::SeparateurDecimal() { return FormatSettingsGlobales().DecimalSeparator; }

String TCustomTime::HeureEnChaine(int32_t AHeureCentieme, bool AEnCentiemes, bool AFormat, StringView ACarSepar) {
  String separateur;
  if (AFormat) {
    if (AEnCentiemes) {
      separateur = String(1, SeparateurDecimal());
    } else {
      separateur = ACarSepar.empty() ? String(1, kSeparateurHeure) : String(ACarSepar);
    }
  }
  const bool negatif = AHeureCentieme < 0;
  // Widened first: the magnitude of the smallest 32-bit integer does not fit in 32 bits.
  const int64_t valeur = std::llabs(int64_t{AHeureCentieme});
  String texte = EntierDecimal(static_cast<uint64_t>(valeur / 100)) + separateur;
  if (AEnCentiemes) {
    AjouterDeuxChiffres(texte, valeur % 100);
  } else {
    // Adding 50 rounds to the nearest minute: 50 gives 30, and 99 gives 5990 / 100 = 59, so the
    // minutes never reach 60.
    AjouterDeuxChiffres(texte, (valeur % 100 * 60 + 50) / 100);
  }
  if (negatif && texte != u"00" && texte != u"0h00") texte.insert(0, 1, u'-');
  return texte;
}

String TCustomTime::MinuteToString(int32_t AMinutes, bool AAvecSepMilliers) {
  const int64_t minutes = std::llabs(int64_t{AMinutes});
  String texte = AAvecSepMilliers ? EntierAvecSepMilliers(minutes / 60) : EntierDecimal(static_cast<uint64_t>(minutes / 60));
  texte += kSeparateurHeure;
  AjouterDeuxChiffres(texte, minutes % 60);
  // The sign goes on the finished text since the hours may be 0: -30 gives -0h30.
  if (AMinutes < 0) texte.insert(0, 1, u'-');
  return texte;
}

int32_t TCustomTime::MinuteToCentihour(int32_t AMinutes) {
  const int64_t minutes = std::llabs(int64_t{AMinutes});
  // At most 59 minutes remain, giving 5930 / 60 = 98, so no carry into the hours is needed.
  const int64_t centiemes = minutes / 60 * 100 + (minutes % 60 * 100 + 30) / 60;
  // |AMinutes| × 5/3 stays within 32 bits only below about 1.29e9 minutes:
  // beyond, the count wraps as the 32-bit arithmetic of the type does.
  return static_cast<int32_t>(AMinutes < 0 ? -centiemes : centiemes);
}

String TCustomTime::CentihourToString(int32_t ACentihours, bool AMinimiser) {
  const int64_t valeur = std::llabs(int64_t{ACentihours});
  String texte = EntierDecimal(static_cast<uint64_t>(valeur / 100));
  const int64_t reste = valeur % 100;
  if (!AMinimiser) {
    texte += SeparateurDecimal();
    AjouterDeuxChiffres(texte, reste);
  } else if (reste != 0) {
    texte += SeparateurDecimal();
    // Below 10 the leading zero must stay: 5 gives 05, while 50 shortens to 5.
    if (reste >= 10 && reste % 10 == 0) {
      texte += static_cast<char16_t>(u'0' + reste / 10);
    } else {
      AjouterDeuxChiffres(texte, reste);
    }
  }
  if (ACentihours < 0) texte.insert(0, 1, u'-');
  return texte;
}

String TCustomTime::FormatHeure(TDateTime AHeure) {
  // The pattern "hh:nn" with "h" as the time separator.
  const TDateHeureDecomposee champs = DecomposerDateHeure(AHeure);
  String texte;
  AjouterDeuxChiffres(texte, champs.Heure);
  texte += kSeparateurHeure;
  AjouterDeuxChiffres(texte, champs.Minute);
  return texte;
}

}  // namespace ql
