/*
 * Checks three interface helpers by their results alone: a caption given its colon, an integer
 * grouped by thousands, and whether a print job takes more than five sheets.
 */
#include "framework/texte/UtilitairesInterface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace ql::test_UtilitairesInterface {
namespace {

TEST(UtilitairesInterface, CaptionWithItsColon) {
  EXPECT_EQ(LibelleAvecDeuxPoints(u"Nom"), u"Nom :");
  EXPECT_EQ(LibelleAvecDeuxPoints(u""), u" :");
  EXPECT_EQ(LibelleAvecDeuxPoints(u"100 %s"), u"100 %s :");  // the caption is an argument, not a pattern
}

TEST(UtilitairesInterface, IntegersWithTheLocaleSeparator) {
  TFormatSettings blanc;
  blanc.ThousandSeparator = u' ';
  EXPECT_EQ(EntierAvecSeparateurMilliers(-1234567, blanc), u"-1 234 567");
  EXPECT_EQ(EntierAvecSeparateurMilliers(999, blanc), u"999");
  // The sign is not counted as a digit, so three digits after a minus still get no separator.
  EXPECT_EQ(EntierAvecSeparateurMilliers(-999, blanc), u"-999");
  EXPECT_EQ(EntierAvecSeparateurMilliers(0, blanc), u"0");
  // The expected separator is a no-break space (U+00A0), which does not compare equal to the plain
  // space used above.
  EXPECT_EQ(EntierAvecSeparateurMilliers(1000), u"1\u00A0000");  // the process's settings
  // The smallest int64_t has no positive counterpart, so grouping it must not rely on negating it
  // in that type.
  EXPECT_EQ(EntierAvecSeparateurMilliers(std::numeric_limits<int64_t>::min(), TFormatSettings::DepuisLocale("en-US")),
            u"-9,223,372,036,854,775,808");
}

TEST(UtilitairesInterface, MoreThanFiveSheets) {
  struct Cas {
    int32_t Pages;
    bool RectoVerso;
    bool FeuilleSupplementaire;
    bool Attendu;
  };
  // Pages are halved only for two-sided printing, and the extra sheet is added after rounding: 9
  // pages give 4, plus 1 is 5, which is not more than five.
  const Cas cas[] = {
      {11, true, false, true},   // 5.5 rounds to 6
      {10, true, false, false},  // 5 sheets
      {10, true, true, true},    // 5 sheets and an extra one
      {9, true, true, false},    // 4.5 rounds to 4 (ties to even)
      {6, false, false, true},   {5, false, false, false}, {5, false, true, true},
      {4, false, true, false},   {0, true, true, false},   {-11, true, true, false},
      {std::numeric_limits<int32_t>::max(), true, false, true},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(PlusDeCinqFeuilles(c.Pages, c.RectoVerso, c.FeuilleSupplementaire), c.Attendu)
        << c.Pages << " " << c.RectoVerso << " " << c.FeuilleSupplementaire;
}

}  // namespace
}  // namespace ql::test_UtilitairesInterface
