// What a user sees of the splitter and the line separator: an 8-pixel bar
// that darkens under the mouse and resizes its neighbour as it is dragged,
// a 2-pixel line whatever size it is given.
#include "gui/conteneurs/QLSplitter.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "gui/controles/Alignement.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLSplitter {
namespace {

// Lays out widgets by alignment around a splitter, moves and drags the mouse over it, and compares
// sizes, cursor and pixels. The parent must have alignment switched on, and the splitter is
// created after the neighbour it resizes. Hover ends when the pointer enters another widget, so
// the tests move it there on purpose. Mouse positions are in the coordinates of the widget they
// are sent to, so a drag is the distance from the grab point. The line separator is checked on its
// own for the dimension it refuses to change.
TEST(QLSplitter, ItIsEightThickDarkensUnderTheMouseAndResizesItsNeighbour) {
  QWidget fiche;
  fiche.resize(400, 200);
  ActiverAlignement(&fiche);
  auto* gauche = new QWidget(&fiche);
  gauche->resize(120, 10);
  SetAlign(gauche, alLeft);
  // No alignment is set here: the splitter places itself to the left by default, directly after
  // the 120 pixels of its neighbour.
  auto* splitter = new TQLSplitter(&fiche);
  auto* reste = new QWidget(&fiche);
  SetAlign(reste, alClient);
  AlignerControles(&fiche);
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));

  EXPECT_EQ(splitter->width(), 8);
  EXPECT_EQ(splitter->geometry(), QRect(120, 0, 8, 200));
  EXPECT_EQ(splitter->Cursor(), crHSplit);
  const QImage repos = splitter->grab().toImage();
  // Columns 3 and 4 are the middle of the 8-pixel bar: the first carries the frame colour, the
  // second stays white. Hovering changes only the first of these two.
  EXPECT_EQ(test::PixelEn(repos, 3, 100), GetCouleurCadre());
  EXPECT_EQ(test::PixelEn(repos, 4, 100), clWhite);

  // The pointer is first put on the neighbour, so that the next move really enters the splitter.
  QTest::mouseMove(reste, QPoint(50, 100));
  QTest::mouseMove(splitter, QPoint(4, 100));
  EXPECT_TRUE(splitter->EstSurvole());
  const QImage survol = splitter->grab().toImage();
  EXPECT_EQ(test::PixelEn(survol, 3, 100), CouleurRgb(0x4B, 0x4B, 0x4B));
  EXPECT_EQ(test::PixelEn(survol, 4, 100), clWhite);
  QTest::mouseMove(reste, QPoint(50, 100));
  EXPECT_FALSE(splitter->EstSurvole());
  EXPECT_EQ(test::PixelEn(splitter->grab().toImage(), 3, 100), GetCouleurCadre());

  // Dragged 50 to the right, then too far left: the neighbour keeps 30.
  QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(4, 100));
  // Grabbed at 4 and moved to 54, a shift of 50: 120 + 50 = 170 for the neighbour, and the
  // remaining area starts 8 further on, at 178.
  QTest::mouseMove(splitter, QPoint(54, 100));
  EXPECT_EQ(gauche->width(), 170);
  EXPECT_EQ(splitter->x(), 170);
  EXPECT_EQ(reste->x(), 178);
  // The splitter now lies at 170, so this asks for 170 - 304 = -134; the width stops at the
  // minimum of 30.
  QTest::mouseMove(splitter, QPoint(-300, 100));
  EXPECT_EQ(gauche->width(), 30);
  QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(-300, 100));
  QTest::mouseMove(reste, QPoint(50, 100));
}

TEST(QLSplitter, ATopSplitterIsEightHighAndResizesTheControlAboveIt) {
  QWidget fiche;
  fiche.resize(200, 300);
  ActiverAlignement(&fiche);
  auto* haut = new QWidget(&fiche);
  haut->resize(10, 100);
  SetAlign(haut, alTop);
  auto* splitter = new TQLSplitter(&fiche);
  // The splitter's own SetAlign turns the bar: 8 becomes its height, and the cursor and the drag
  // direction become vertical.
  splitter->SetAlign(alTop);
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  EXPECT_EQ(splitter->Cursor(), crVSplit);
  EXPECT_EQ(splitter->geometry(), QRect(0, 100, 200, 8));
  QTest::mouseMove(haut, QPoint(5, 5));
  EXPECT_FALSE(splitter->EstSurvole());
  EXPECT_EQ(test::PixelEn(splitter->grab().toImage(), 50, 3), GetCouleurCadre());
  QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(50, 4));
  QTest::mouseMove(splitter, QPoint(50, 24));
  QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(50, 24));
  // From 4 to 24 is a shift of 20, added to the initial height of 100.
  EXPECT_EQ(haut->height(), 120);
}

TEST(QLLineSep, SwitchedToVerticalItKeepsWidthTwoWhateverSizeIsSet) {
  QWidget fiche;
  auto* ligne = new TQLLineSep(&fiche);
  EXPECT_FALSE(ligne->Vertical());
  EXPECT_EQ(ligne->Shape(), TQLLineSep::bsTopLine);
  EXPECT_EQ(ligne->Style(), TQLLineSep::bsLowered);
  ligne->setGeometry(0, 0, 100, 40);
  // A height of 40 was asked for; the horizontal line takes the width and keeps its 2 pixels of
  // height.
  EXPECT_EQ(ligne->size(), QSize(100, 2));
  // Turning the line moves the fixed dimension from height to width: 50 by 80 then gives 2 by 80.
  ligne->SetVertical(true);
  EXPECT_EQ(ligne->Shape(), TQLLineSep::bsLeftLine);
  ligne->setGeometry(0, 0, 50, 80);
  EXPECT_EQ(ligne->size(), QSize(2, 80));
  ligne->resize(30, 30);
  EXPECT_EQ(ligne->width(), 2);

  // Lowered: the shadow, then the light.
  fiche.resize(100, 100);
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  const QImage image = ligne->grab().toImage();
  // The system colours are converted to plain RGB first, since a painted pixel holds only that.
  EXPECT_EQ(test::PixelEn(image, 0, 10), CouleurEnRgb(clBtnShadow));
  EXPECT_EQ(test::PixelEn(image, 1, 10), CouleurEnRgb(clBtnHighlight));
}

}  // namespace
}  // namespace ql::test_QLSplitter
