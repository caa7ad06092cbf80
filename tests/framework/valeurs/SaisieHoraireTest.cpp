/*
 * Checks the reading of typed durations into fractions of a day, along with the error reported for
 * each text. The options choose between hours and minutes, decimal hours and multiples of a step.
 * The bounds matter twice: they limit the result, and the maximum also decides how digits without
 * a separator are read. The output is written on failure too, so callers must look at the returned
 * error and not at the duration.
 */
#include "framework/valeurs/SaisieHoraire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ql::test_SaisieHoraire {
namespace {

using E = TSaisieHoraire::TypeErreurSaisieHoraire;

// Durations are fractions of a day, so an hour is 1/24.
constexpr TypeDuree kHeure = 1.0 / 24;
constexpr TypeDuree kMinute = 1.0 / 1440;

struct Cas {
  const char16_t* Texte;
  TypeOptionsSaisieDuree Options;
  TypeDuree Min;
  TypeDuree Max;
  E Erreur;
  TypeDuree Duree;  // as read, even out of bounds
};

TEST(TSaisieHoraire, ValiderSaisie) {
  const TypeOptionsSaisieDuree sans;
  const TypeOptionsSaisieDuree centieme{SD_EnCentieme};
  // Bare digits are hours if that stays below the maximum, otherwise the last two are minutes: 830
  // is 8 h 30 under 24 hours but 830 hours under 1000. 875 would need 75 minutes and is refused.
  // The largest hour count accepted is 35204649, even under a higher maximum. With SD_EnSequence
  // the number multiplies the 15-minute step, so 2,5 gives 37.5 minutes, or 0.625 hour.
  const Cas cas[] = {
      {u"8", sans, 0, 24 * kHeure, TSaisieHoraire::esAucune, 8 * kHeure},
      {u"830", sans, 0, 24 * kHeure, TSaisieHoraire::esAucune, 8 * kHeure + 30 * kMinute},
      {u"0830", sans, 0, 24 * kHeure, TSaisieHoraire::esAucune, 8 * kHeure + 30 * kMinute},
      {u"23", sans, 0, 24 * kHeure, TSaisieHoraire::esAucune, 23 * kHeure},
      {u"24", sans, 0, 24 * kHeure, TSaisieHoraire::esDureeHorsLimite, 24 * kHeure},  // the maximum is excluded
      {u"830", sans, 0, 1000 * kHeure, TSaisieHoraire::esAucune, 830 * kHeure},
      {u"8h75", sans, 0, 24 * kHeure, TSaisieHoraire::esFormatInvalide, 0},
      {u"875", sans, 0, 24 * kHeure, TSaisieHoraire::esFormatInvalide, 0},
      {u"8:30:15", sans, 0, 24 * kHeure, TSaisieHoraire::esFormatInvalide, 0},
      {u"8h30", sans, 0, 24 * kHeure, TSaisieHoraire::esAucune, 8 * kHeure + 30 * kMinute},
      {u" 8 : 05 mn ", sans, 0, 24 * kHeure, TSaisieHoraire::esAucune, 8 * kHeure + 5 * kMinute},
      {u"-1h", sans, 0, 24 * kHeure, TSaisieHoraire::esDureeHorsLimite, -kHeure},
      {u"-1h", sans, -24 * kHeure, 24 * kHeure, TSaisieHoraire::esAucune, -kHeure},
      {u"- 2h", sans, -24 * kHeure, 24 * kHeure, TSaisieHoraire::esAucune, -2 * kHeure},
      {u"+8", sans, 0, 24 * kHeure, TSaisieHoraire::esAucune, 8 * kHeure},
      {u"-abc", sans, 0, 24 * kHeure, TSaisieHoraire::esAucune, 0},  // a sign then letters reads as zero
      {u"0", sans, 0, 24 * kHeure, TSaisieHoraire::esAucune, 0},
      {u"", sans, 0, 24 * kHeure, TSaisieHoraire::esFormatInvalide, 0},
      {u"  \t", sans, 0, 24 * kHeure, TSaisieHoraire::esFormatInvalide, 0},
      {u"-  ", sans, 0, 24 * kHeure, TSaisieHoraire::esFormatInvalide, 0},
      {u"h8", sans, 0, 24 * kHeure, TSaisieHoraire::esFormatInvalide, 0},
      {u"35204649", sans, 0, 1e9, TSaisieHoraire::esAucune, 35204649 * kHeure},
      {u"35204650", sans, 0, 1e9, TSaisieHoraire::esDureeHorsLimite, 0},
      {u"99999999999999999999999", sans, 0, 1e9, TSaisieHoraire::esDureeHorsLimite, 0},
      {u"1h99999999999999999999999", sans, 0, 1e9, TSaisieHoraire::esDureeHorsLimite, 0},
      {u"1,5", centieme, 0, 24 * kHeure, TSaisieHoraire::esAucune, 1.5 * kHeure},
      {u"1.5", centieme, 0, 24 * kHeure, TSaisieHoraire::esAucune, 1.5 * kHeure},
      {u"-1,5", centieme, -kHeure * 2, 24 * kHeure, TSaisieHoraire::esAucune, -1.5 * kHeure},
      {u"1,5h", centieme, 0, 24 * kHeure, TSaisieHoraire::esFormatInvalide, 0},
      {u"2", TypeOptionsSaisieDuree{SD_EnSequence}, 0, 24 * kHeure, TSaisieHoraire::esAucune, 0.5 * kHeure},
      {u"2,5", TypeOptionsSaisieDuree{SD_EnSequence}, 0, 24 * kHeure, TSaisieHoraire::esAucune, 0.625 * kHeure},
  };
  for (const Cas& c : cas) {
    // 99 matches no case, so the check below proves that the duration is written even when the
    // text is refused: 0 for a bad format, the value read when it is merely out of bounds.
    TypeDuree duree = 99;
    EXPECT_EQ(TSaisieHoraire::ValiderSaisie(c.Texte, c.Options, c.Min, c.Max, 15 * kMinute, duree), c.Erreur)
        << StringVersUtf8(c.Texte);
    // Sums of 1/24 and 1/1440 are inexact in binary, hence the tolerance.
    EXPECT_NEAR(duree, c.Duree, 1e-12) << StringVersUtf8(c.Texte);
  }
}

TEST(TSaisieHoraire, DecimalHoursInAnyLocale) {
  // Comma and point are both accepted whatever decimal separator the settings hold, even one that
  // is neither, such as U+066B.
  for (const char16_t separateur : {u',', u'.', u'\u066B'}) {
    TFormatSettings parametres;
    parametres.DecimalSeparator = separateur;
    for (const char16_t* texte : {u"1,5", u"1.5"}) {
      TypeDuree duree = 0;
      EXPECT_EQ(TSaisieHoraire::ValiderSaisie(texte, {SD_EnCentieme}, 0, 1, 0, duree, parametres),
                TSaisieHoraire::esAucune);
      EXPECT_DOUBLE_EQ(duree, 1.5 / 24);
    }
  }
}

TEST(TSaisieHoraire, BoundsThatAreNoCount) {
  TypeDuree duree = 0;
  // A maximum beyond any count of hours, or not a number.
  EXPECT_EQ(TSaisieHoraire::ValiderSaisie(u"830", {}, 0, 1e300, 0, duree), TSaisieHoraire::esAucune);
  // Under so large a maximum the digits are read as 830 hours, not as 8 h 30.
  EXPECT_DOUBLE_EQ(duree, 830.0 / 24);
  // No duration compares as below NaN, so such a maximum must end in a refusal.
  EXPECT_EQ(TSaisieHoraire::ValiderSaisie(u"830", {}, 0, std::nan(""), 0, duree), TSaisieHoraire::esDureeHorsLimite);
  // An infinite step makes the product infinite, which is reported as out of bounds.
  EXPECT_EQ(TSaisieHoraire::ValiderSaisie(u"2", {SD_EnSequence}, 0, 1, std::numeric_limits<double>::infinity(), duree),
            TSaisieHoraire::esDureeHorsLimite);
}

}  // namespace
}  // namespace ql::test_SaisieHoraire
