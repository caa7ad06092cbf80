// What a user sees of the flow and grid panels: controls in rows that wrap,
// cells sized absolutely, automatically and by percent, and cell frames
// that share their lines.
#include "gui/conteneurs/QLGridPanel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <vector>

#include "gui/conteneurs/QLFlowPanel.h"
#include "gui/controles/Alignement.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLGridPanel {
namespace {

// Fills flow and grid panels with plain widgets of known size and compares the positions they are
// given with hand-computed ones. The parent owns each widget, and the order of creation decides
// which place it takes unless PlacerControle names a cell. Where a test hides, adds or deletes a
// control, it calls AlignControls before reading the result. The cell frame test reads single
// pixels of the painted grid instead.
QWidget* Boite(QWidget* AParent, int ALargeur, int AHauteur) {
  auto* boite = new QWidget(AParent);
  boite->resize(ALargeur, AHauteur);
  return boite;
}

TEST(QLFlowPanel, ControlsFollowEachOtherAndWrapAsTheFlowStyleSays) {
  struct Cas {
    TQLCustomFlowPanel::TFlowStyle Style;
    std::vector<QPoint> Attendus;
  };
  // A 100 × 100 panel and three 40 × 30 controls: two fit on a line.
  const std::vector<Cas> cas = {
      {TQLCustomFlowPanel::fsLeftRightTopBottom, {{0, 0}, {40, 0}, {0, 30}}},
      {TQLCustomFlowPanel::fsRightLeftTopBottom, {{60, 0}, {20, 0}, {60, 30}}},
      {TQLCustomFlowPanel::fsLeftRightBottomTop, {{0, 70}, {40, 70}, {0, 40}}},
      {TQLCustomFlowPanel::fsTopBottomLeftRight, {{0, 0}, {0, 30}, {0, 60}}},
      {TQLCustomFlowPanel::fsBottomTopRightLeft, {{60, 70}, {60, 40}, {60, 10}}},
  };
  // Right to left, the first box starts at 100 - 40 = 60 and the second at 20; a third would start
  // at -20, so it wraps to y = 30. The vertical styles fit three boxes in a column, since 3 × 30 =
  // 90.
  for (const Cas& c : cas) {
    TQLFlowPanel panneau;
    panneau.resize(100, 100);
    std::vector<QWidget*> boites = {Boite(&panneau, 40, 30), Boite(&panneau, 40, 30), Boite(&panneau, 40, 30)};
    // Positions are read right after the style is set, with no AlignControls call in between.
    panneau.SetFlowStyle(c.Style);
    for (size_t i = 0; i < boites.size(); ++i) {
      EXPECT_EQ(boites[i]->pos(), c.Attendus[i]) << "style " << static_cast<int>(c.Style) << ", control " << i;
    }
  }
  TQLFlowPanel panneau;
  panneau.resize(100, 100);
  auto* a = Boite(&panneau, 40, 30);
  // 40 + 70 = 110 is wider than the panel, so with wrapping this box would go to a second line.
  // Without it the box stays at x = 40 and runs past the edge.
  auto* b = Boite(&panneau, 70, 30);
  panneau.SetAutoWrap(false);
  EXPECT_EQ(b->pos(), QPoint(40, 0));
  a->hide();
  panneau.AlignControls();
  EXPECT_EQ(b->pos(), QPoint(0, 0)) << "a hidden control takes no room";
}

TEST(QLGridPanel, CellsAreSizedAbsolutelyAutomaticallyAndByPercentAndControlsSitInThem) {
  TQLGridPanel panneau;
  panneau.resize(300, 100);
  // The percent columns share what the others leave: 300 - 50 - 70 = 180, of which 25 percent is
  // 45 and 75 percent is 135. The automatic column takes the 70 of the box in it.
  panneau.SetColumnCollection({{TQLGridPanel::ssAbsolute, 50, 0},
                               {TQLGridPanel::ssAuto, 0, 0},
                               {TQLGridPanel::ssPercent, 25, 0},
                               {TQLGridPanel::ssPercent, 75, 0}});
  panneau.SetRowCollection({{TQLGridPanel::ssPercent, 100, 0}});
  // The four boxes take the four cells of the single row in order of creation, one per column.
  auto* fixe = Boite(&panneau, 20, 20);
  auto* automatique = Boite(&panneau, 70, 20);
  auto* centre = Boite(&panneau, 10, 10);
  // No anchor at all centres the box in its cell: 120 + 17 across, as 35 / 2 is cut to 17, and
  // (100 - 10) / 2 = 45 down.
  SetAnchors(centre, 0);
  auto* rempli = Boite(&panneau, 10, 10);
  SetAlign(rempli, alClient);
  panneau.AlignControls();
  const std::vector<int32_t> tailles = {50, 70, 45, 135};
  for (size_t i = 0; i < tailles.size(); ++i) EXPECT_EQ(panneau.ColumnCollection()[i].Size, tailles[i]) << i;
  EXPECT_EQ(fixe->pos(), QPoint(0, 0)) << "anchored left and top";
  EXPECT_EQ(automatique->geometry(), QRect(50, 0, 70, 20));
  EXPECT_EQ(centre->geometry(), QRect(120 + (45 - 10) / 2, 45, 10, 10)) << "without anchors: centred";
  EXPECT_EQ(rempli->geometry(), QRect(165, 0, 135, 100));

  // Spanning the two percent columns, stretched by its anchors.
  auto* large = Boite(&panneau, 10, 10);
  SetAnchors(large, akLeft | akRight | akTop);
  // The arguments are column, row, column span and row span. Left and right anchors stretch the
  // box over 45 + 135 = 180; with only the top anchor its height stays 10.
  panneau.PlacerControle(large, 2, 0, 2, 1);
  EXPECT_EQ(large->geometry(), QRect(120, 0, 180, 10));
  // The requested row is stored as given, although the grid was set up with a single row.
  panneau.PlacerControle(large, 0, 5);
  EXPECT_EQ(panneau.ControlCollection().back().Row, 5);
  // The deleted box must leave nothing behind: the next control is expected in row 1, not after
  // the row 5 asked for above.
  delete large;
  panneau.AlignControls();

  // A fifth control: the grid grows by a row.
  Boite(&panneau, 5, 5);
  panneau.AlignControls();
  // Four columns and one row hold four controls, so the fifth opens a second row and takes its
  // first cell.
  EXPECT_EQ(panneau.RowCollection().size(), 2u);
  EXPECT_EQ(panneau.ControlCollection().back().Row, 1);
  EXPECT_EQ(panneau.ControlCollection().back().Column, 0);
}

TEST(QLGridPanel, AFullGridGrowsAsItsExpandStyleSays) {
  // Places is the expected number of entries in the control collection. Adding a row or a column
  // makes six cells, enough for five boxes; at a fixed size the fifth box gets no entry.
  struct Cas {
    TQLGridPanel::TExpandStyle Style;
    size_t Colonnes;
    size_t Lignes;
    size_t Places;
  };
  // Five controls in a two by two grid.
  for (const Cas& c : {Cas{TQLGridPanel::emAddRows, 2, 3, 5}, Cas{TQLGridPanel::emAddColumns, 3, 2, 5},
                       Cas{TQLGridPanel::emFixedSize, 2, 2, 4}}) {
    TQLGridPanel panneau;
    panneau.resize(100, 100);
    panneau.SetExpandStyle(c.Style);
    for (int i = 0; i < 5; ++i) Boite(&panneau, 10, 10);
    panneau.AlignControls();
    EXPECT_EQ(panneau.ColumnCollection().size(), c.Colonnes) << static_cast<int>(c.Style);
    EXPECT_EQ(panneau.RowCollection().size(), c.Lignes) << static_cast<int>(c.Style);
    EXPECT_EQ(panneau.ControlCollection().size(), c.Places) << static_cast<int>(c.Style);
  }
}

TEST(QLGridPanel, CellFramesShareTheirLinesAndSkipEmptyCells) {
  QWidget fiche;
  fiche.resize(200, 100);
  auto* grille = new TQLGridPanel(&fiche);
  grille->setGeometry(0, 0, 200, 100);
  grille->SetColor(clWhite);
  auto* a = Boite(grille, 10, 10);
  auto* b = Boite(grille, 10, 10);
  auto* c = Boite(grille, 10, 10);
  grille->PlacerControle(a, 0, 0);
  grille->PlacerControle(b, 1, 0);
  // Covers both columns of the second row, so no line is expected at the column boundary there.
  grille->PlacerControle(c, 0, 1, 2, 1);
  // Hidden before the window is shown, or the boxes would appear with it. Frames are still
  // expected around their cells, so a hidden control keeps its cell occupied.
  for (QWidget* boite : {a, b, c}) boite->hide();
  grille->SetDrawBorders(true);
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  QCoreApplication::processEvents();
  const QImage image = grille->grab().toImage();
  const TColor cadre = GetCouleurCadre();
  // Left column 0..99, right 100..199; rows 0..49 and 50..99.
  EXPECT_EQ(test::PixelEn(image, 0, 25), cadre);
  // The shared line takes the last pixel of the left column, 99; the right column starts white at
  // 100.
  EXPECT_EQ(test::PixelEn(image, 99, 25), cadre) << "the shared line between the two cells";
  EXPECT_EQ(test::PixelEn(image, 98, 25), clWhite) << "one line, not two";
  EXPECT_EQ(test::PixelEn(image, 100, 25), clWhite);
  EXPECT_EQ(test::PixelEn(image, 199, 25), cadre);
  EXPECT_EQ(test::PixelEn(image, 50, 49), cadre) << "the shared line between the rows";
  EXPECT_EQ(test::PixelEn(image, 50, 48), clWhite);
  EXPECT_EQ(test::PixelEn(image, 150, 75), clWhite) << "the spanning cell has no inner line";
  EXPECT_EQ(test::PixelEn(image, 100, 75), clWhite);
  EXPECT_EQ(test::PixelEn(image, 150, 99), cadre);

  grille->SetDrawBorders(false);
  // A new grab paints the grid again, and the left edge is back to the background colour.
  EXPECT_EQ(test::PixelEn(grille->grab().toImage(), 0, 25), clWhite);
}

}  // namespace
}  // namespace ql::test_QLGridPanel
