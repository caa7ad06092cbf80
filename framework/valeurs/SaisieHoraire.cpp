/*
 * Turns a typed duration into a fraction of a day and tells whether it could be read and lies
 * within the bounds. ValiderSaisie moves one position through blanks, an optional sign and the
 * first number. The options then choose between a decimal reading, restarted at the first digit,
 * and a reading in hours and minutes. The sign and the bounds come last, the same way for both.
 */
#include "framework/valeurs/SaisieHoraire.h"

#include <cmath>

#include "framework/valeurs/Duree.h"
#include "framework/valeurs/FormatNombre.h"

namespace ql {

namespace {

bool EstBlancSaisie(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool EstChiffreSaisie(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads the digits at APosition into ANombre; false when the number passes
// the largest count a text may give.
bool LireNombreSaisie(StringView ATexte, size_t& APosition, int64_t& ANombre) {
  ANombre = 0;
  while (APosition < ATexte.size() && EstChiffreSaisie(ATexte[APosition])) {
    ANombre = ANombre * 10 + (ATexte[APosition++] - u'0');
    // Tested after each digit, so a run of digits of any length stops long before the 64-bit count
    // could overflow.
    if (ANombre > TSaisieHoraire::kNombreSaisiMaximum) return false;
  }
  return true;
}

void PasserNonChiffres(StringView ATexte, size_t& APosition) {
  while (APosition < ATexte.size() && !EstChiffreSaisie(ATexte[APosition])) ++APosition;
}

// Whether AHeures is below ADureeMax counted in whole hours; a maximum
// beyond the 32-bit counts is above any count a text gives.
bool SousMaximumEnHeures(int64_t AHeures, TypeDuree ADureeMax) {
  const double heuresMax = ADureeMax * 24;
  if (std::isnan(heuresMax)) return false;
  if (heuresMax >= 2147483647.0) return true;
  if (heuresMax <= -2147483648.0) return false;
  return AHeures < DureeEnUnites(ADureeMax, 24);
}

}  // namespace

TSaisieHoraire::TypeErreurSaisieHoraire TSaisieHoraire::ValiderSaisie(StringView AChaine,
                                                                      TypeOptionsSaisieDuree AOptionSaisieDuree,
                                                                      TypeDuree ADureeMin, TypeDuree ADureeMax,
                                                                      TypeDuree ADureeSequence,
                                                                      TypeDuree& ADureeSaisie,
                                                                      const TFormatSettings& AParametres) {
  ADureeSaisie = 0;
  size_t i = 0;
  while (i < AChaine.size() && EstBlancSaisie(AChaine[i])) ++i;
  if (i == AChaine.size()) return esFormatInvalide;
  bool negatif = false;
  if (AChaine[i] == u'+' || AChaine[i] == u'-') {
    negatif = AChaine[i] == u'-';
    ++i;
    while (i < AChaine.size() && EstBlancSaisie(AChaine[i])) ++i;
    if (i == AChaine.size()) return esFormatInvalide;
  } else if (!EstChiffreSaisie(AChaine[i])) {
    return esFormatInvalide;
  }
  const size_t debutNombre = i;
  // Kept apart because the number loses its leading zero: "0830" and "830" both read as 830.
  const bool commenceParZero = AChaine[i] == u'0';

  int64_t heures = 0;
  if (!LireNombreSaisie(AChaine, i, heures)) return esDureeHorsLimite;

  TypeDuree duree = 0;
  const bool enCentieme = AOptionSaisieDuree.Contient(SD_EnCentieme);
  if (enCentieme || AOptionSaisieDuree.Contient(SD_EnSequence)) {
    char16_t separateur = AParametres.DecimalSeparator;
    // A separator met right after the whole part wins over the one of the settings: "1,5" and
    // "1.5" both give 1.5, which is 0.0625 day in decimal hours.
    if (i < AChaine.size() && (AChaine[i] == u',' || AChaine[i] == u'.')) separateur = AChaine[i];
    double nombre = 0;
    if (!TryTexteEnReel(AChaine.substr(debutNombre), nombre, separateur)) return esFormatInvalide;
    duree = enCentieme ? nombre / 24 : nombre * ADureeSequence;
  } else {
    PasserNonChiffres(AChaine, i);
    int64_t minutes = 0;
    if (i == AChaine.size()) {
      // With a maximum of 24 h, "830" splits into 8 and 30, while "90" stays 90 hours and fails
      // the bounds later; "08" splits into 0 and 8, eight minutes.
      if (!commenceParZero && (heures < 100 || SousMaximumEnHeures(heures, ADureeMax))) {
        minutes = 0;
      } else {
        minutes = heures % 100;
        heures /= 100;
      }
    } else {
      if (!LireNombreSaisie(AChaine, i, minutes)) return esDureeHorsLimite;
      PasserNonChiffres(AChaine, i);
      if (i != AChaine.size()) return esFormatInvalide;
    }
    if (minutes >= 60) return esFormatInvalide;
    duree = static_cast<double>(heures * 60 + minutes) / 1440;
  }
  if (negatif) duree = -duree;
  ADureeSaisie = duree;
  // Written as a negation so that a not-a-number duration or maximum also counts as out of range.
  // The value is already stored, so the caller gets it even with esDureeHorsLimite.
  if (!(duree < ADureeMax) || duree < ADureeMin) return esDureeHorsLimite;
  return esAucune;
}

}  // namespace ql
