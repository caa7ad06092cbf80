/*
 * Checks that the settings made by the test environment really took effect, by asking Qt and the
 * format settings for the result. The screen, its scale and the fonts come first, because pixel
 * tests depend on them, then the French separators.
 */
#include "tests/gui/EnvironnementGui.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include "framework/base/Format.h"

namespace ql::test_EnvironnementGui {
namespace {

TEST(EnvironnementGui, ArialTahomaAndSmallFontsResolveToLiberationSansAtTheScreenDpi) {
  // Fatal, because the lines below dereference the screen.
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  EXPECT_EQ(QGuiApplication::platformName(), QString("offscreen"));
  EXPECT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), test::DpiAttendu());
  EXPECT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
  for (const char* famille : {"Arial", "Tahoma", "Small Fonts"}) {
    QFont police(famille);
    police.setPixelSize(11);
    // QFontInfo gives the font actually matched, where QFont would just return the family asked
    // for.
    EXPECT_EQ(QFontInfo(police).family(), QString("Liberation Sans")) << famille;
  }
}

TEST(EnvironnementGui, TheLocaleIsFrench) {
  EXPECT_EQ(QLocale().language(), QLocale::French);
  EXPECT_EQ(QLocale().toString(1.5), QString("1,5"));
  // These settings are filled in separately from the QLocale default, so one can be wrong while
  // the other is right.
  EXPECT_EQ(FormatSettingsGlobales().DecimalSeparator, u',');
  EXPECT_EQ(FormatSettingsGlobales().DateSeparator, u'/');
  EXPECT_EQ(FormatSettingsGlobales().TimeSeparator, u':');
}

}  // namespace
}  // namespace ql::test_EnvironnementGui
