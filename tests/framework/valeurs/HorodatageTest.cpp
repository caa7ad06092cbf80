/*
 * Checks timestamps that count milliseconds from 1601-01-01 UTC, and their conversions to ISO 8601
 * text, calendar records, file times, TDateTime values and tick counts. Text is read in stages:
 * its shape is checked first, then each field as an integer, then the date itself by the record
 * conversion, and each stage has its own error. File times count 100 ns intervals from the same
 * origin, so one millisecond is 10,000 of them. The clock tests compare live readings and
 * therefore allow a tolerance.
 */
#include "framework/valeurs/Horodatage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/base/Exception.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Horodatage {
namespace {

constexpr int64_t kMsParJour = 86400000;
// Milliseconds from 1601-01-01 to 1970-01-01: 134,774 days of 86,400,000 ms. Adding it to a Unix
// time in milliseconds gives a timestamp.
constexpr int64_t kHorodatage1970 = 11644473600000;

// The two messages differ by the function they name, so a test can tell which direction of the
// conversion refused.
const String kRefusFileTime = u"Erreur interne (FileTimeToSystemTime, 0x00000057) : Paramètre incorrect";
const String kRefusSystemTime = u"Erreur interne (SystemTimeToFileTime, 0x00000057) : Paramètre incorrect";

TEST(Horodatage, Iso8601OfKnownTimestamps) {
  const struct {
    int64_t Horodatage;
    const char16_t* Texte;
  } cas[] = {
      {0, u"1601-01-01T00:00:00.000Z"},
      {1, u"1601-01-01T00:00:00.001Z"},
      {kHorodatage1970, u"1970-01-01T00:00:00.000Z"},
      {kHorodatage1970 + 951868799999, u"2000-02-29T23:59:59.999Z"},
      {kHorodatage1970 + 1709296496789, u"2024-03-01T12:34:56.789Z"},
  };
  // Each pair is checked both ways, so the table holds only texts in the exact form that the
  // writer produces.
  for (const auto& c : cas) {
    EXPECT_EQ(HorodatageUtcMsEnIso8601(c.Horodatage), c.Texte);
    EXPECT_EQ(Iso8601EnHorodatageUtcMs(c.Texte), c.Horodatage);
  }
  // The last millisecond a record can name round-trips as text.
  const String dernier = u"30827-12-31T23:59:59.999Z";
  EXPECT_THROW(Iso8601EnHorodatageUtcMs(dernier), Exception);  // 25 characters: no ISO text
  // The timestamp comes from a record because the reader cannot take a year of five digits. The
  // third field is the day of the week, left at 0 since it is ignored on input.
  const int64_t horodatageDernier =
      SystemTimeEnHorodatageUtcMs(TypeSystemTime{30827, 12, 0, 31, 23, 59, 59, 999});
  EXPECT_EQ(HorodatageUtcMsEnIso8601(horodatageDernier), dernier);
}

TEST(Horodatage, Iso8601OfAWrongShapeNamesTheText) {
  // Each text misses the expected 24-character shape: no milliseconds, no Z, a wrong separator,
  // nothing at all or a trailing space. The message quotes the text whole, spaces included.
  for (const String texte : {u"2024-01-01T00:00:00Z", u"2024-01-01T00:00:00.000", u"2024-01-01 00:00:00.000Z",
                             u"2024/01/01T00:00:00.000Z", u"2024-01-01T00:00:00,000Z", u"", u"2024-01-01T00:00:00.000Z "}) {
    const String message = MessageLeve<Exception>([&] { Iso8601EnHorodatageUtcMs(texte); });
    EXPECT_EQ(message, u"'" + texte + u"' ne correspond pas à une date et une heure correctes");
  }
}

TEST(Horodatage, Iso8601FieldThatIsNoNumberIsAConversionError) {
  // The shape is right here, so the error comes from the field and quotes it alone. The year
  // contains a letter O.
  EXPECT_EQ(MessageLeve<EConvertError>([] { Iso8601EnHorodatageUtcMs(u"2O24-01-01T00:00:00.000Z"); }),
            u"'2O24' n'est pas une valeur entière correcte");
  // Fields must be bare digits: a sign that fits the width is still refused, as is a leading
  // space.
  EXPECT_EQ(MessageLeve<EConvertError>([] { Iso8601EnHorodatageUtcMs(u"2024-01-01T00:00:00.+12Z"); }),
            u"'+12' n'est pas une valeur entière correcte");
  EXPECT_THROW(Iso8601EnHorodatageUtcMs(u"2024-01-01T 1:00:00.000Z"), EConvertError);
}

TEST(Horodatage, ImpossibleDatesAreRefusedByTheRecordConversion) {
  // These have a valid shape and numeric fields, so only the record conversion can refuse them.
  // 1900 is no leap year, being divisible by 100 but not by 400, while 2000 is one. The last text
  // lies one millisecond before the origin.
  for (const String texte : {u"2023-02-30T00:00:00.000Z", u"2023-02-29T00:00:00.000Z", u"1900-02-29T00:00:00.000Z",
                             u"2024-13-01T00:00:00.000Z", u"2024-00-10T00:00:00.000Z", u"2024-01-00T00:00:00.000Z",
                             u"2024-04-31T00:00:00.000Z", u"2024-01-01T24:00:00.000Z", u"2024-01-01T00:60:00.000Z",
                             u"2024-01-01T00:00:60.000Z", u"1600-12-31T23:59:59.999Z"}) {
    EXPECT_EQ(MessageLeve<Exception>([&] { Iso8601EnHorodatageUtcMs(texte); }),
              kRefusSystemTime) << StringVersUtf8(texte);
  }
  EXPECT_EQ(Iso8601EnHorodatageUtcMs(u"2000-02-29T00:00:00.000Z"), kHorodatage1970 + 951782400000);
  // Records stop at the end of year 30827 on the way in, although a file time can yield a date in
  // 30828 on the way out.
  EXPECT_EQ(MessageLeve<Exception>([] { SystemTimeEnHorodatageUtcMs(TypeSystemTime{30828, 1, 0, 1, 0, 0, 0, 0}); }),
            kRefusSystemTime);
  EXPECT_EQ(MessageLeve<Exception>([] { SystemTimeEnHorodatageUtcMs(TypeSystemTime{2024, 1, 0, 1, 0, 0, 0, 1000}); }),
            kRefusSystemTime);
}

TEST(Horodatage, TimestampsOutsideTheFileTimesAreRefused) {
  // 922337203685478 ms times 10,000 passes 2^63 - 1, the largest file time accepted, while one
  // millisecond less still fits. Extreme values must be refused before that product overflows.
  for (const int64_t horodatage : {int64_t{-1}, std::numeric_limits<int64_t>::min(), int64_t{922337203685478},
                                   std::numeric_limits<int64_t>::max()})
    EXPECT_EQ(MessageLeve<Exception>([&] { HorodatageUtcMsEnIso8601(horodatage); }), kRefusFileTime) << horodatage;
  // The last representable millisecond.
  EXPECT_EQ(HorodatageUtcMsEnIso8601(922337203685477), u"30828-09-14T02:48:05.477Z");
}

TEST(Horodatage, FileTimeConversionsFollowTheSystemRules) {
  TypeSystemTime st;
  ASSERT_TRUE(FileTimeEnSystemTime(0x7FFFFFFFFFFFFFFF, st));
  EXPECT_EQ(st, (TypeSystemTime{30828, 9, 4, 14, 2, 48, 5, 477}));
  const TypeSystemTime avant = st;
  EXPECT_FALSE(FileTimeEnSystemTime(0x8000000000000000, st));
  // A refused conversion leaves the caller's record as it was.
  EXPECT_EQ(st, avant);
  // Sub-millisecond intervals are dropped.
  ASSERT_TRUE(FileTimeEnSystemTime(9999, st));
  EXPECT_EQ(st, (TypeSystemTime{1601, 1, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(FileTimeEnHorodatageUtcMs(9999), 0);
  // This conversion only divides by 10,000, so it takes the full unsigned range, including values
  // that FileTimeEnSystemTime refuses.
  EXPECT_EQ(FileTimeEnHorodatageUtcMs(0xFFFFFFFFFFFFFFFF), 1844674407370955);
  // The day of week is ignored on the way in.
  TFileTime fileTime = 0;
  // The record says day 6, but 1970-01-01 was a Thursday, day 4; the result is still right.
  ASSERT_TRUE(SystemTimeEnFileTime(TypeSystemTime{1970, 1, 6, 1, 0, 0, 0, 0}, fileTime));
  EXPECT_EQ(fileTime, 116444736000000000u);
}

// Walks the calendar one day at a time with its own month lengths: each day
// is one day after the previous one, on the next day of the week, and comes
// back as the same record.
TEST(Horodatage, CalendarIsGregorianDayAfterDay) {
  const auto bissextile = [](int a) { return a % 4 == 0 && (a % 100 != 0 || a % 400 == 0); };
  const int joursMois[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The expected timestamp starts at the origin and grows by one day per turn, independently of
  // the conversions under test.
  int64_t attendu = 0;
  uint16_t jourSemaine = 1;  // 1601-01-01 was a Monday
  for (int annee = 1601; annee <= 2500; ++annee) {
    for (int mois = 1; mois <= 12; ++mois) {
      const int jours = joursMois[mois - 1] + (mois == 2 && bissextile(annee) ? 1 : 0);
      for (int jour = 1; jour <= jours; ++jour) {
        const TypeSystemTime st{uint16_t(annee), uint16_t(mois), jourSemaine, uint16_t(jour), 0, 0, 0, 0};
        // ASSERT stops at the first wrong day; with EXPECT, one calendar error could repeat for
        // each of the following days, over 300,000 in all.
        ASSERT_EQ(SystemTimeEnHorodatageUtcMs(st), attendu) << annee << "-" << mois << "-" << jour;
        ASSERT_EQ(HorodatageUtcMsEnSystemTime(attendu), st) << annee << "-" << mois << "-" << jour;
        attendu += kMsParJour;
        // Days of the week run from 0 for Sunday to 6 for Saturday.
        jourSemaine = uint16_t((jourSemaine + 1) % 7);
      }
    }
  }
}

TEST(Horodatage, DateTimeOfTimestamps) {
  // 1601-01-01 lies 109,205 days before 1899-12-30 and 1970-01-01 lies 25,569 days after it;
  // together they make the 134,774 days between the two origins.
  EXPECT_EQ(HorodatageUtcMsEnDateTime(0, true), -109205.0);
  EXPECT_EQ(HorodatageUtcMsEnDateTime(kHorodatage1970, true), 25569.0);
  EXPECT_EQ(HorodatageUtcMsEnDateTime(kHorodatage1970 + kMsParJour / 2, true), 25569.5);
  EXPECT_EQ(DateTimeEnHorodatageUtcMs(25569.0, true), kHorodatage1970);
}

TEST(Horodatage, DateTimeRoundTripsToTheMillisecond) {
  for (const int64_t horodatage : {int64_t{0}, int64_t{1}, int64_t{-1}, kHorodatage1970 + 1709296496789,
                                   int64_t{922337203685477}, int64_t{-123456789012}}) {
    // Negative timestamps are valid here, although the text and record conversions refuse them.
    EXPECT_EQ(DateTimeEnHorodatageUtcMs(HorodatageUtcMsEnDateTime(horodatage, true), true), horodatage);
    // Noon of days far from any change of time: a local round trip holds in any zone.
    const int64_t midi = horodatage - horodatage % kMsParJour + kMsParJour / 2 + 17;
    EXPECT_EQ(DateTimeEnHorodatageUtcMs(HorodatageUtcMsEnDateTime(midi, false), false), midi);
  }
}

TEST(Horodatage, DateTimeHalvesOfMillisecondsGoToEven) {
  // 1/2048 day is exactly 42187.5 ms, 3/2048 day 126562.5 ms.
  EXPECT_EQ(DateTimeEnHorodatageUtcMs(-109205.0 + 1.0 / 2048, true), 42188);
  // This case tells the rule apart from rounding halves up, which would give 126563. The fraction
  // moves time forward from -109205, so days before 1899-12-30 count linearly here, unlike in
  // DecomposerDateHeure, which takes the fraction as absolute.
  EXPECT_EQ(DateTimeEnHorodatageUtcMs(-109205.0 + 3.0 / 2048, true), 126562);
}

TEST(Horodatage, DateTimeBeyondTheTimestampsIsRefused) {
  for (const bool utc : {true, false}) {
    EXPECT_THROW(DateTimeEnHorodatageUtcMs(std::nan(""), utc), EArgumentOutOfRangeException);
    EXPECT_THROW(DateTimeEnHorodatageUtcMs(1e300, utc), EArgumentOutOfRangeException);
  }
}

TEST(Horodatage, ClocksAgreeThroughTheirConversions) {
  // The tick is read before the wall clock, and the same reading is the base of the comparisons
  // below.
  const int64_t tick = GetTickCountMs();
  const int64_t maintenant = GetHorodatageUtcMs();
  EXPECT_GT(maintenant, kHorodatage1970 + 1577836800000);  // after 2020
  EXPECT_GE(GetTickCountMs(), tick);
  // Converting back and forth moves a time only by the clocks' drift.
  EXPECT_NEAR(static_cast<double>(TickCountEnHorodatageUtcMs(tick)), static_cast<double>(maintenant), 60000);
  EXPECT_NEAR(static_cast<double>(HorodatageUtcMsEnTickCount(TickCountEnHorodatageUtcMs(tick))),
              static_cast<double>(tick), 1000);
  EXPECT_NEAR(static_cast<double>(Iso8601EnTickCount(TickCountEnIso8601(tick))), static_cast<double>(tick), 1000);
  EXPECT_NEAR(static_cast<double>(DateTimeEnTickCount(TickCountEnDateTime(tick, true), true)),
              static_cast<double>(tick), 1000);
}

// A delay of zero or less means waiting without limit, 0xFFFFFFFF, not returning at once. Longer
// delays are capped at 0xFFFFFFFE so that a finite delay never turns into an endless wait.
TEST(Horodatage, DelaiAttenteWindows) {
  const struct {
    int64_t Delai;
    uint32_t Attente;
  } cas[] = {
      {0, 0xFFFFFFFF},          {-1, 0xFFFFFFFF},         {std::numeric_limits<int64_t>::min(), 0xFFFFFFFF},
      {1, 1},                   {30000, 30000},           {0xFFFFFFFE, 0xFFFFFFFE},
      {0xFFFFFFFF, 0xFFFFFFFE}, {int64_t{1} << 32, 0xFFFFFFFE},
  };
  for (const auto& c : cas) EXPECT_EQ(DelaiAttenteWindows(c.Delai), c.Attente) << c.Delai;
}

}  // namespace
}  // namespace ql::test_Horodatage
