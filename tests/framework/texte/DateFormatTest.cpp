/*
 * Checks how dates, times, durations and periods are written as text, and how typed dates are
 * split into day, month and year. One helper builds the moments to format, another packs a parse
 * result into a struct that a single assertion can compare. Cases that pass no settings depend on
 * the global format settings being French, while the locale table builds its own settings for each
 * row and passes them explicitly.
 */
#include "framework/texte/DateFormat.h"

#include <gtest/gtest.h>

#include "framework/valeurs/FormatDateHeure.h"

namespace ql::test_DateFormat {
namespace {

// The year is fixed at 2024 and the day comes before the month, the reverse of EncoderDate.
// DateHeure(12, 3, 8, 0) is therefore 12 March 2024 at 08:00.
TDateTime DateHeure(uint16_t AJour, uint16_t AMois, uint16_t AHeure, uint16_t AMinute, uint16_t ASeconde = 0) {
  return EncoderDate(2024, AMois, AJour) + EncoderHeure(AHeure, AMinute, ASeconde, 0);
}

struct Decomposition {
  // Holds the return value of the split, so one comparison covers both success and the three
  // numbers.
  bool Lu;
  uint16_t Annee, Mois, Jour;
  friend bool operator==(const Decomposition&, const Decomposition&) = default;
};

Decomposition Decomposer(StringView ATexte, const TFormatSettings& AParametres = FormatSettingsGlobales()) {
  // 77 is a marker that no case expects from a successful read. A refused text must leave it in
  // all three fields, which shows that the outputs were not touched, whereas a part missing from
  // an accepted text comes back as 0.
  Decomposition d{false, 77, 77, 77};
  d.Lu = DecomposerDateSaisie(ATexte, d.Annee, d.Mois, d.Jour, AParametres);
  return d;
}

// GoogleTest finds this overload by argument lookup and uses it in failure messages, so a mismatch
// reads "1 2024-3-12" instead of raw bytes.
void PrintTo(const Decomposition& d, std::ostream* AFlux) {
  *AFlux << d.Lu << " " << d.Annee << "-" << d.Mois << "-" << d.Jour;
}

// The edge cases in fr_FR (the process's pinned locale).
TEST(DateFormat, FrenchEdgeCases) {
  EXPECT_EQ(Decomposer(u"12/3"), (Decomposition{true, 0, 3, 12}));
  // A day of 0 refuses the whole text, although the month and year are valid.
  EXPECT_EQ(Decomposer(u"0/3/2024"), (Decomposition{false, 77, 77, 77}));
  // Values that are too large are brought down to the limit instead of refused: month 13 becomes
  // 12 and day 45 becomes 31.
  EXPECT_EQ(Decomposer(u"45/13/2024"), (Decomposition{true, 2024, 12, 31}));

  // 12 March 2024 is a Tuesday, hence "mar." and "mardi" below.
  const TDateTime debut = DateHeure(12, 3, 8, 0);
  EXPECT_EQ(DateEnChaine(debut, {}), u"12/03");
  EXPECT_EQ(DateEnChaine(debut, {dfAnnee2Digits}), u"12/03/24");
  EXPECT_EQ(DateEnChaine(debut, {dfAnnee4Digits}), u"12/03/2024");
  EXPECT_EQ(DateEnChaine(debut, {dfPrefixeNomJour}), u"mar. 12/03");
  EXPECT_EQ(DateEnChaine(debut, {dfPrefixeNomJourLong, dfAnnee4Digits}), u"mardi 12/03/2024");
  EXPECT_EQ(DateEnChaine(debut, {dfAvecHeures}), u"12/03 à 08:00");
  // dfAvecSecondes is enough by itself to bring in the hours and minutes too.
  EXPECT_EQ(DateEnChaine(debut + EncoderHeure(0, 0, 15, 0), {dfAvecSecondes}), u"12/03 à 08:00:15");

  // The whole part of a TDateTime counts days, so 1 adds 24 hours to the 1 h 03 min 07 s. The
  // hours must come out as 25 and not wrap to 01.
  const TDateTime duree = 1 + EncoderHeure(1, 3, 7, 0);
  EXPECT_EQ(DureeEnHeuresEnChaine(duree, {dfAvecSecondes}), u"25h03mn07s");
  EXPECT_EQ(DureeEnHeuresEnChaine(duree, {}), u"25h03");
  EXPECT_EQ(DureeEnHeuresEnChaine(EncoderHeure(0, 5, 0, 0), {}), u"00h05");

  // Within one day the date is written once, followed by the two times. Across days each end has
  // its own date, and its own time when dfAvecHeures is given.
  EXPECT_EQ(PeriodeEnChaine(debut, DateHeure(12, 3, 10, 30), {dfAvecHeures}), u"12/03 de 08:00 à 10:30");
  EXPECT_EQ(PeriodeEnChaine(debut, DateHeure(13, 3, 10, 30), {}), u"du 12/03 au 13/03");
  EXPECT_EQ(PeriodeEnChaine(debut, DateHeure(13, 3, 10, 30), {dfAvecHeures}), u"du 12/03 à 08:00 au 13/03 à 10:30");
  // One day: the date alone without dfAvecHeures or with equal times.
  EXPECT_EQ(PeriodeEnChaine(debut, DateHeure(12, 3, 10, 30), {}), u"12/03");
  EXPECT_EQ(PeriodeEnChaine(debut, debut, {dfAvecHeures}), u"12/03 à 08:00");
}

TEST(DateFormat, HeureEnChaineSelonFormat) {
  EXPECT_EQ(HeureEnChaineSelonFormat(DateHeure(1, 1, 8, 5, 9), {}), u"08:05");
  EXPECT_EQ(HeureEnChaineSelonFormat(DateHeure(1, 1, 8, 5, 9), {dfAvecSecondes}), u"08:05:09");
}

// Pattern, Masque and Vide are the three outputs of GetFormatsSaisieDate. Saisie is a typed date
// and Attendue its expected split.
struct CasLocale {
  const char* Locale;
  const char16_t* Pattern;
  const char16_t* Masque;
  const char16_t* Vide;
  const char16_t* Saisie;
  Decomposition Attendue;
  const char16_t* Date;  // 2024-03-12 with dfAnnee4Digits
};

TEST(DateFormat, EntryFormatsAndSplittingFollowTheLocale) {
  // The four rows write the same day, 12 March 2024, in their own order and with their own
  // separator. Since 12 and 3 are both possible months, a swap of day and month would show up as a
  // wrong split and not as a refusal.
  const CasLocale cas[] = {
      {"fr-FR", u"dd/mm/yyyy", u"!90\\/90\\/0000;1;0", u"00/00/0000", u"12/3/2024", {true, 2024, 3, 12},
       u"12/03/2024"},
      {"de-DE", u"dd/mm/yyyy", u"!90\\.90\\.0000;1;0", u"00.00.0000", u"12.3.2024", {true, 2024, 3, 12},
       u"12.03.2024"},
      {"en-US", u"mm/dd/yyyy", u"!90\\/90\\/0000;1;0", u"00/00/0000", u"3/12/2024", {true, 2024, 3, 12},
       u"03/12/2024"},
      {"ja-JP", u"yyyy/mm/dd", u"!0000\\/90\\/90;1;0", u"0000/00/00", u"2024/3/12", {true, 2024, 3, 12},
       u"2024/03/12"},
  };
  for (const CasLocale& c : cas) {
    const TFormatSettings parametres = TFormatSettings::DepuisLocale(c.Locale);
    String pattern, masque, vide;
    GetFormatsSaisieDate(pattern, masque, vide, parametres);
    EXPECT_EQ(pattern, c.Pattern) << c.Locale;
    EXPECT_EQ(masque, c.Masque) << c.Locale;
    EXPECT_EQ(vide, c.Vide) << c.Locale;
    EXPECT_EQ(Decomposer(c.Saisie, parametres), c.Attendue) << c.Locale;
    EXPECT_EQ(DateEnChaine(EncoderDate(2024, 3, 12), {dfAnnee4Digits}, parametres), c.Date) << c.Locale;
  }
  // Without the year: ja-JP loses "yyyy/" at the front.
  EXPECT_EQ(DateEnChaine(EncoderDate(2024, 3, 12), {}, TFormatSettings::DepuisLocale("ja-JP")), u"03/12");
}

TEST(DateFormat, SplittingReadsUpToThreeNumbers) {
  // A lone number is the day; month and year are set to 0.
  EXPECT_EQ(Decomposer(u"12"), (Decomposition{true, 0, 0, 12}));
  EXPECT_EQ(Decomposer(u"12/x/2024"), (Decomposition{true, 0, 0, 12}));  // a part that is no number ends it
  // A fourth part costs the year: day 12 and month 3 are kept, but the year comes out as 0.
  EXPECT_EQ(Decomposer(u"12/3/2024/5"), (Decomposition{true, 0, 3, 12}));
  EXPECT_EQ(Decomposer(u"x/3/2024"), (Decomposition{false, 77, 77, 77}));
  EXPECT_EQ(Decomposer(u""), (Decomposition{false, 77, 77, 77}));
  // 65536 is 0x10000, so the day becomes 0 and is refused just as in "0/3/2024".
  EXPECT_EQ(Decomposer(u"65536/3/2024"), (Decomposition{false, 77, 77, 77}));  // low 16 bits: 0
  EXPECT_EQ(Decomposer(u"1/0/5"), (Decomposition{true, 5, 0, 1}));  // month 0 stays, year not expanded
  EXPECT_EQ(Decomposer(u"99999999999/3"), (Decomposition{false, 77, 77, 77}));  // beyond 32 bits: no number
}

}  // namespace
}  // namespace ql::test_DateFormat
