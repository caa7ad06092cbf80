#include "platform/systeme/FuseauHoraire.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace ql::platform::test_FuseauHoraire {
namespace {

// Runs each test in the Paris time zone and gives the process its own zone back.
class FuseauHoraireTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = getenv("TZ")) FTzInitial = tz;
    setenv("TZ", "Europe/Paris", 1);
    tzset();
  }
  void TearDown() override {
    if (FTzInitial) setenv("TZ", FTzInitial->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

  // Unix seconds of a date and time, read as UTC.
  static int64_t Secondes(int AAnnee, int AMois, int AJour, int AHeure, int AMinute) {
    struct tm t {};
    t.tm_year = AAnnee - 1900;
    t.tm_mon = AMois - 1;
    t.tm_mday = AJour;
    t.tm_hour = AHeure;
    t.tm_min = AMinute;
    return timegm(&t);
  }

 private:
  std::optional<std::string> FTzInitial;
};

TEST_F(FuseauHoraireTest, OffsetAtAUtcInstant) {
  EXPECT_EQ(DecalageLocalSecondes(Secondes(2024, 1, 15, 12, 0)), 3600);
  EXPECT_EQ(DecalageLocalSecondes(Secondes(2024, 7, 15, 12, 0)), 7200);
  // Clocks go forward at 01:00 UTC on 2024-03-31.
  EXPECT_EQ(DecalageLocalSecondes(Secondes(2024, 3, 31, 0, 59)), 3600);
  EXPECT_EQ(DecalageLocalSecondes(Secondes(2024, 3, 31, 1, 0)), 7200);
}

TEST_F(FuseauHoraireTest, OffsetOfALocalWallTime) {
  EXPECT_EQ(DecalageHeureLocaleSecondes(Secondes(2024, 1, 15, 12, 0)), 3600);
  EXPECT_EQ(DecalageHeureLocaleSecondes(Secondes(2024, 7, 15, 12, 0)), 7200);
  // Just around the changes, on the side where the wall time is unique.
  EXPECT_EQ(DecalageHeureLocaleSecondes(Secondes(2024, 3, 31, 1, 59)), 3600);
  EXPECT_EQ(DecalageHeureLocaleSecondes(Secondes(2024, 3, 31, 3, 0)), 7200);
  EXPECT_EQ(DecalageHeureLocaleSecondes(Secondes(2024, 10, 27, 1, 59)), 7200);
  EXPECT_EQ(DecalageHeureLocaleSecondes(Secondes(2024, 10, 27, 3, 0)), 3600);
}

TEST_F(FuseauHoraireTest, RepeatedWallTimeIsStandardTime) {
  // 02:30 occurs twice on 2024-10-27 (at +2 h, then at +1 h).
  EXPECT_EQ(DecalageHeureLocaleSecondes(Secondes(2024, 10, 27, 2, 30)), 3600);
}

TEST_F(FuseauHoraireTest, MissingWallTimeKeepsTheOffsetBeforeTheChange) {
  // 02:30 never occurs on 2024-03-31.
  EXPECT_EQ(DecalageHeureLocaleSecondes(Secondes(2024, 3, 31, 2, 30)), 3600);
}

}  // namespace
}  // namespace ql::platform::test_FuseauHoraire
