/*
 * Checks how durations held as whole minutes or hundredths of an hour are turned into text and
 * into each other. The expected texts are those of fr_FR, with "h" between hours and minutes
 * unless another separator is given. The extreme 32-bit values are included because the magnitude
 * of the smallest one does not fit in the same type.
 */
#include "framework/texte/Times.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "framework/valeurs/FormatDateHeure.h"

namespace ql::test_Times {
namespace {

// The edge cases in fr_FR: "," as decimal separator.
TEST(Times, FrenchTexts) {
  // The value is in hundredths of an hour: 150 is 1.5 h, written 1h30, or 1,50 when the second
  // argument asks for decimals.
  EXPECT_EQ(TCustomTime::HeureEnChaine(150, false, true), u"1h30");
  EXPECT_EQ(TCustomTime::HeureEnChaine(150, true, true), u"1,50");
  // The sign must be written apart from the hours, since 0.05 h is 3 minutes and the hour part is
  // zero.
  EXPECT_EQ(TCustomTime::HeureEnChaine(-5, false, true), u"-0h03");
  EXPECT_EQ(TCustomTime::MinuteToString(75000, true), u"1 250h00");
  EXPECT_EQ(TCustomTime::MinuteToString(-5), u"-0h05");
  // With true, zeros at the end of the decimals go, and the comma too when none remain; the inner
  // zero of 1,05 stays.
  EXPECT_EQ(TCustomTime::CentihourToString(150, true), u"1,5");
  EXPECT_EQ(TCustomTime::CentihourToString(100, true), u"1");
  EXPECT_EQ(TCustomTime::CentihourToString(105, true), u"1,05");
  EXPECT_EQ(TCustomTime::CentihourToString(125, true), u"1,25");
  EXPECT_EQ(TCustomTime::CentihourToString(100, false), u"1,00");
  EXPECT_EQ(TCustomTime::FormatHeure(EncoderHeure(8, 5, 0, 0)), u"08h05");
}

TEST(Times, SeparatorsSignsAndRounding) {
  EXPECT_EQ(TCustomTime::HeureEnChaine(150, false, false), u"130");
  EXPECT_EQ(TCustomTime::HeureEnChaine(150, true, false), u"150");
  EXPECT_EQ(TCustomTime::HeureEnChaine(150, false, true, u":"), u"1:30");
  EXPECT_EQ(TCustomTime::HeureEnChaine(-150, true, true), u"-1,50");
  // Minutes rounded to nearest, halves up: 0.99 h is 59.4 min, 0.025 h 1.5.
  EXPECT_EQ(TCustomTime::HeureEnChaine(99, false, true), u"0h59");
  EXPECT_EQ(TCustomTime::HeureEnChaine(2, false, true), u"0h01");
  EXPECT_EQ(TCustomTime::HeureEnChaine(0, false, true), u"0h00");
  EXPECT_EQ(TCustomTime::HeureEnChaine(std::numeric_limits<int32_t>::min(), true, true), u"-21474836,48");
  EXPECT_EQ(TCustomTime::MinuteToString(75000), u"1250h00");
  // 2147483648 minutes are 35791394 hours and 8 minutes.
  EXPECT_EQ(TCustomTime::MinuteToString(std::numeric_limits<int32_t>::min(), true), u"-35 791 394h08");
  EXPECT_EQ(TCustomTime::CentihourToString(-150, true), u"-1,5");
  EXPECT_EQ(TCustomTime::CentihourToString(5, true), u"0,05");
  EXPECT_EQ(TCustomTime::CentihourToString(std::numeric_limits<int32_t>::min(), false), u"-21474836,48");
  EXPECT_EQ(EntierAvecSepMilliers(1234567), u"1 234 567");
  EXPECT_EQ(EntierAvecSepMilliers(1000), u"1 000");
  EXPECT_EQ(EntierAvecSepMilliers(999), u"999");
}

TEST(Times, MinutesToCentihours) {
  struct Cas {
    int32_t Minutes;
    int32_t Centiemes;
  };
  // One minute is 1.67 hundredths, rounded to 2, and 59 are 98.33, rounded to 98; negative values
  // mirror the positive ones.
  const Cas cas[] = {{0, 0}, {1, 2}, {30, 50}, {59, 98}, {60, 100}, {90, 150}, {-90, -150}, {-1, -2}};
  for (const Cas& c : cas) EXPECT_EQ(TCustomTime::MinuteToCentihour(c.Minutes), c.Centiemes) << c.Minutes;
}

}  // namespace
}  // namespace ql::test_Times
