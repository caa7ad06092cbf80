/*
 * Checks the helpers that give controls their default size, style elements, background and font.
 * Style elements are read back through GetStyleElements, while the background is checked on
 * rendered pixels. What InitialiserControleSkin chooses depends on a process-wide restrictions
 * flag, which one test switches and puts back.
 */
#include "gui/controles/PreparationSkin.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_PreparationSkin {
namespace {

TEST(PreparationSkin, ButtonsAndStandardControlsTakeTheirSizesAndStyleElements) {
  // Both helpers must accept a null widget and simply return.
  PreparerControleSkin(nullptr, StyleElementsTous);
  PreparerBoutonSkin(nullptr);
  QWidget parent;
  auto* bouton = new QWidget(&parent);
  bouton->move(7, 9);
  PreparerBoutonSkin(bouton);
  EXPECT_EQ(bouton->geometry(), QRect(7, 9, 69, 22));
  EXPECT_EQ(GetStyleElements(bouton), StyleElementsClientBordure);
  EXPECT_TRUE(bouton->autoFillBackground());
  auto* champ = new QWidget(&parent);
  // An unprepared widget reports the full set, so the empty set read further down really comes
  // from the call.
  EXPECT_EQ(GetStyleElements(champ), StyleElementsTous);
  PreparerControleSkinStandard(champ, StyleElementsAucun);
  EXPECT_EQ(champ->size(), QSize(60, 20));
  EXPECT_EQ(GetStyleElements(champ), StyleElementsAucun);
}

TEST(PreparationSkin, AnInitialisedControlShowsTheSkinBackgroundAndTheArialFontOfHeight11) {
  QWidget parent;
  parent.setFixedSize(100, 60);
  auto* controle = new QWidget(&parent);
  controle->setGeometry(10, 10, 50, 30);
  InitialiserControleSkin(controle);
  // This system's window manager draws the frames: no style element.
  ASSERT_TRUE(RestrictionsApiWindows().SansThemeZoneNCFenetres);
  EXPECT_EQ(GetStyleElements(controle), StyleElementsAucun);
  EXPECT_EQ(controle->font().family(), "Arial");
  EXPECT_EQ(controle->font().pixelSize(), 11);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  const QImage image = controle->grab().toImage();
  // Point (25, 15) is the middle of the 50 by 30 control; at (0, 0) a drawn frame would show.
  EXPECT_EQ(test::PixelEn(image, 25, 15), GetCouleurFond());
  EXPECT_EQ(test::PixelEn(image, 0, 0), GetCouleurFond());
  // Where windows have a themed frame, the border is left to the theme.
  RestrictionsApiWindows().SansThemeZoneNCFenetres = false;
  InitialiserControleSkin(controle);
  // Put back right after the call, because the whole process shares this flag.
  RestrictionsApiWindows().SansThemeZoneNCFenetres = true;
  EXPECT_EQ(GetStyleElements(controle), StyleElementsBordure);
}

}  // namespace
}  // namespace ql::test_PreparationSkin
