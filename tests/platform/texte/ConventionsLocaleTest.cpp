/*
 * Checks the date, time and number conventions returned for a locale name. The first test walks a
 * table of four locales for the short date pattern and the separators; the second probes the day
 * and month name arrays at chosen indexes.
 */
#include "platform/texte/ConventionsLocale.h"

#include <gtest/gtest.h>

namespace ql::platform::test_ConventionsLocale {
namespace {

struct CasLocale {
  const char* Locale;
  const char16_t* FormatDate;
  char16_t SeparateurDate;
  char16_t SeparateurDecimal;
};

TEST(ConventionsLocale, ShortDateOrderAndSeparatorsFollowTheLocale) {
  const CasLocale cas[] = {
      {"fr-FR", u"dd/MM/yyyy", u'/', u','},
      {"de-DE", u"dd.MM.yyyy", u'.', u','},
      {"en-US", u"M/d/yyyy", u'/', u'.'},
      {"ja-JP", u"yyyy/MM/dd", u'/', u'.'},
  };
  for (const CasLocale& c : cas) {
    const TConventionsLocale conventions = ConventionsLocale(c.Locale);
    EXPECT_EQ(conventions.FormatDateCourte, c.FormatDate) << c.Locale;
    EXPECT_EQ(conventions.SeparateurDate, c.SeparateurDate) << c.Locale;
    EXPECT_EQ(conventions.SeparateurDecimal, c.SeparateurDecimal) << c.Locale;
    // The time separator has no column in the table because all four locales share the colon.
    EXPECT_EQ(conventions.SeparateurHeure, u':') << c.Locale;
  }
}

TEST(ConventionsLocale, NamesStartOnSunday) {
  const TConventionsLocale fr = ConventionsLocale("fr-FR");
  // Index 0 is Sunday and index 6 Saturday, so an array that started on Monday would fail here.
  EXPECT_EQ(fr.NomsJoursLongs[0], u"dimanche");
  EXPECT_EQ(fr.NomsJoursLongs[1], u"lundi");
  EXPECT_EQ(fr.NomsJoursCourts[6], u"sam.");
  EXPECT_EQ(fr.NomsMoisLongs[7], u"août");
  // The name is taken with an underscore as well as with a hyphen.
  const TConventionsLocale en = ConventionsLocale("en_US");
  EXPECT_EQ(en.NomsJoursCourts[0], u"Sun");
  EXPECT_EQ(en.NomsMoisCourts[11], u"Dec");
  EXPECT_EQ(en.SeparateurMilliers, u',');
}

}  // namespace
}  // namespace ql::platform::test_ConventionsLocale
