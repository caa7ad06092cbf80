#include "framework/systeme/QLFormatSettings.h"

#include <gtest/gtest.h>

#include "framework/base/Format.h"
#include "platform/texte/LanguesInterface.h"

namespace ql::test_QLFormatSettings {
namespace {

// The process's settings, the program's languages and the switch are put
// back after each test.
class QLFormatSettings : public ::testing::Test {
 protected:
  QLFormatSettings() { DefinirLanguesInterfacePreferees({}); }
  ~QLFormatSettings() override {
    TQLFormatSettings::ParametresDeduitsDeListeLangues(false);
    DefinirLanguesInterfacePreferees({});
    platform::DefinirLanguesInterfaceThreadCourant({});
    FormatSettingsGlobales() = FAvant;
  }
  const TFormatSettings FAvant = FormatSettingsGlobales();
};

// Only the program's choice counts, once the switch is on: the dates follow
// its first language, the numbers keep their one form.
TEST_F(QLFormatSettings, LesDatesSuiventLaLangueChoisieUneFoisDeduites) {
  DefinirLanguesInterfacePreferees({0x0407});
  EXPECT_EQ(FormatSettingsGlobales().LongMonthNames[0], u"janvier");
  TQLFormatSettings::ParametresDeduitsDeListeLangues();
  EXPECT_TRUE(TQLFormatSettings::GetParametresDeduitsDeListeLangues());
  EXPECT_EQ(FormatSettingsGlobales().LongMonthNames[0], u"Januar");
  EXPECT_EQ(FormatSettingsGlobales().ShortDateFormat, u"dd.MM.yyyy");
  EXPECT_EQ(FormatSettingsGlobales().DecimalSeparator, u',');
  EXPECT_EQ(FormatSettingsGlobales().ThousandSeparator, u'\u00A0');
  // A later choice is followed; the neutral entries are passed over.
  DefinirLanguesInterfacePreferees({0x0000, 0x0409});
  EXPECT_EQ(FormatSettingsGlobales().LongDayNames[1], u"Monday");
  EXPECT_EQ(Format(u"%.1n", 1234.5), u"1\u00A0234,5");
}

// Switched on before any choice, nothing changes: the environment's
// language never counts.
TEST_F(QLFormatSettings, SansChoixDuProgrammeRienNeChange) {
  platform::DefinirLanguesInterfaceThreadCourant({0x0407});
  TQLFormatSettings::ParametresDeduitsDeListeLangues();
  EXPECT_EQ(FormatSettingsGlobales().LongMonthNames, FAvant.LongMonthNames);
  EXPECT_EQ(FormatSettingsGlobales().ShortDateFormat, FAvant.ShortDateFormat);
}

}  // namespace
}  // namespace ql::test_QLFormatSettings
