/*
 * Checks the encoding, splitting, formatting and comparison of TDateTime values, which count days
 * from 1899-12-30 with the time of day as a fraction. The encoders build a date and a time that
 * are added together, and DecomposerDateHeure splits such a sum back into fields. Values outside
 * the years 1 to 9999 raise EConvertError, both when split and when formatted. Comparisons ignore
 * differences below a millisecond, which absorbs the rounding of fractions of a day.
 */
#include "framework/valeurs/FormatDateHeure.h"

#include <gtest/gtest.h>

#include <limits>

#include "framework/base/Exception.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_FormatDateHeure {
namespace {

TEST(FormatDateHeure, FieldsOfADateTime) {
  // 2024-03-12 08:05:07.250, a Tuesday.
  const TDateTime valeur = EncoderDate(2024, 3, 12) + EncoderHeure(8, 5, 7, 250);
  const TDateHeureDecomposee champs = DecomposerDateHeure(valeur);
  EXPECT_EQ(champs.Annee, 2024);
  EXPECT_EQ(champs.Mois, 3);
  EXPECT_EQ(champs.Jour, 12);
  EXPECT_EQ(champs.Heure, 8);
  EXPECT_EQ(champs.Minute, 5);
  EXPECT_EQ(champs.Seconde, 7);
  EXPECT_EQ(champs.Milliseconde, 250);
  // Days of the week start at 1 for Sunday, so Tuesday is 3.
  EXPECT_EQ(champs.JourSemaine, 3);
  EXPECT_EQ(champs.NumeroJour, 45363);

  EXPECT_EQ(EncoderDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncoderDate(1900, 1, 1), 2.0);
  // The whole part counts towards zero, the time of day is the absolute
  // fraction: -1.25 is 1899-12-29 06:00.
  const TDateHeureDecomposee negatif = DecomposerDateHeure(-1.25);
  EXPECT_EQ(negatif.Jour, 29);
  EXPECT_EQ(negatif.Mois, 12);
  EXPECT_EQ(negatif.Heure, 6);
  // Rounded to the millisecond: a value just below midnight is midnight.
  const TDateHeureDecomposee minuit = DecomposerDateHeure(1.0 - 1e-10);
  // Rounding comes before the split into day and time, so the carry reaches the day number: 1 at
  // 00:00, not 0 at 24:00.
  EXPECT_EQ(minuit.NumeroJour, 1);
  EXPECT_EQ(minuit.Heure, 0);
}

TEST(FormatDateHeure, RefusesWhatIsNoDate) {
  for (const double valeur : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -693594.0 - 1, 2958466.0 + 1, 1e300}) {
    EXPECT_THROW(DecomposerDateHeure(valeur), EConvertError) << valeur;
  }
  EXPECT_NO_THROW(DecomposerDateHeure(-693593.0));  // 0001-01-01
  EXPECT_NO_THROW(DecomposerDateHeure(2958465.99));  // 9999-12-31
  EXPECT_THROW(EncoderDate(2023, 2, 29), EConvertError);
  EXPECT_NO_THROW(EncoderDate(2024, 2, 29));
  EXPECT_THROW(EncoderDate(0, 1, 1), EConvertError);
  EXPECT_THROW(EncoderHeure(24, 0, 0, 0), EConvertError);
  EXPECT_EQ(MessageLeve<EConvertError>([] { FormatDateTime(u"dd", std::numeric_limits<double>::infinity()); }),
            u"'INF' ne correspond pas à une date et une heure correctes");
}

TEST(FormatDateHeure, Patterns) {
  const TDateTime valeur = EncoderDate(2024, 3, 5) + EncoderHeure(8, 7, 9, 45);
  struct Cas {
    const char16_t* Pattern;
    const char16_t* Attendu;
  };
  const Cas cas[] = {
      {u"dd/mm/yyyy", u"05/03/2024"},
      {u"d/m/yy", u"5/3/24"},
      {u"DD/MM/YYYY", u"05/03/2024"},
      {u"ddd dddd", u"mar. mardi"},
      {u"mmm mmmm", u"mars mars"},
      {u"hh:nn", u"08:07"},
      {u"hh:nn:ss.zzz", u"08:07:09.045"},
      {u"h:n:s.z", u"8:7:9.45"},
      {u"hh:mm", u"08:07"},  // minutes right after the hours
      {u"ddddd", u"05/03/2024"},
      {u"'le' d \"à\" h", u"le 5 à 8"},
      {u"yyyy-mm-dd", u"2024-03-05"},
  };
  // The meaning of mm depends on what precedes it: month in dd/mm, minutes after hh. A single z
  // prints the millisecond count without padding, so 45 ms gives .45 and zzz gives .045.
  for (const Cas& c : cas) EXPECT_EQ(FormatDateTime(c.Pattern, valeur), c.Attendu) << StringVersUtf8(c.Pattern);

  TFormatSettings parametres = TFormatSettings::Invariant();
  // The slash and colon of a pattern stand for the separators in the settings, so they come out
  // here as a dot and an h. Day and month names follow the settings too.
  parametres.DateSeparator = u'.';
  parametres.TimeSeparator = u'h';
  EXPECT_EQ(FormatDateTime(u"dd/mm hh:nn ddd mmm", valeur, parametres), u"05.03 08h07 Tue Mar");
}

TEST(FormatDateHeure, ComparisonTakesLessThanAMillisecondAsEqual) {
  const TDateTime base = EncoderDate(2024, 3, 12) + 0.5;
  EXPECT_EQ(CompareDateTime(base, base), 0);
  EXPECT_EQ(CompareDateTime(base, base + 0.5 * kUneMilliseconde), 0);
  EXPECT_EQ(CompareDateTime(base + 0.9 * kUneMilliseconde, base), 0);
  // The gap is two milliseconds, not one, because a sum of day fractions is inexact and a gap of
  // exactly one could fall on either side of the limit.
  EXPECT_EQ(CompareDateTime(base, base + 2 * kUneMilliseconde), -1);
  EXPECT_EQ(CompareDateTime(base + 2 * kUneMilliseconde, base), 1);
  EXPECT_TRUE(SameDateTime(base, base + 0.5 * kUneMilliseconde));
  EXPECT_FALSE(SameDateTime(base, base + 1.5 * kUneMilliseconde));
}

}  // namespace
}  // namespace ql::test_FormatDateHeure
