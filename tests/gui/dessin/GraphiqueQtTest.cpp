/*
 * Checks the graphics context that a canvas hands out through CreerGraphique, with its
 * antialiasing, pixel offsets, alpha, hatches and pies. Most tests draw through one helper, which
 * opens a context on an image canvas, runs the drawing, closes the context and then the canvas,
 * and returns the image whose pixels are probed. The last test uses a recording canvas instead and
 * reads back the stored calls. Smoothing and offset are modes of the context, so they have to be
 * set before the shapes they apply to.
 */
#include "gui/dessin/GraphiqueQt.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "framework/dessin/CanvasEnregistreur.h"
#include "gui/dessin/CanvasQt.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_GraphiqueQt {
namespace {

// A missing context is reported and the drawing skipped; the white image is still returned, so the
// caller's probes run without a crash.
QImage Dessiner(int32_t ALargeur, int32_t AHauteur, const std::function<void(TCanvasQt&, TGraphiqueGP&)>& ADessin) {
  QImage image = CreerImageEcran(ALargeur, AHauteur);
  TCanvasQt canvas(&image);
  std::unique_ptr<TGraphiqueGP> graphique = canvas.CreerGraphique();
  EXPECT_NE(graphique, nullptr);
  if (graphique) ADessin(canvas, *graphique);
  // The context draws on the canvas, so it is released before the canvas ends its painting.
  graphique.reset();
  canvas.Terminer();
  return image;
}

// A TCouleurARGB holds alpha, red, green and blue from the high byte down, whereas a TColor has
// red in its low byte. The two must not be mixed, although this value and clRed show the same
// colour.
constexpr TCouleurARGB kRougeOpaque = 0xFFFF0000;

TEST(GraphiqueQt, TheHalfOffsetFillsWholePixelsAndTheDefaultOffsetCentresOneWideLinesOnThem) {
  const QImage image = Dessiner(20, 20, [](TCanvasQt&, TGraphiqueGP& G) {
    G.SetSmoothingMode(kLissageAntiCrenelage);
    G.SetPixelOffsetMode(kDecalagePixelMoitie);
    // The rectangle is given as left, top, width and height. With the half offset, whole
    // coordinates fall on pixel edges, so 2 + 4 = 6 is the first column left white.
    G.FillRectangle(TPinceauGP{kRougeOpaque}, {2, 2, 4, 4});
    G.SetPixelOffsetMode(kDecalagePixelDefaut);
    G.DrawLine(TStyloGP{0xFF0000FF, 1}, {10, 12}, {18, 12});
  });
  // Pixels 2 to 5 wholly red, none beyond.
  EXPECT_EQ(test::PixelEn(image, 2, 2), clRed);
  EXPECT_EQ(test::PixelEn(image, 5, 5), clRed);
  EXPECT_EQ(test::PixelEn(image, 6, 4), clWhite);
  EXPECT_EQ(test::PixelEn(image, 1, 4), clWhite);
  // The line covers row 12 alone.
  EXPECT_EQ(test::PixelEn(image, 14, 12), clBlue);
  EXPECT_EQ(test::PixelEn(image, 14, 11), clWhite);
  EXPECT_EQ(test::PixelEn(image, 14, 13), clWhite);
}

TEST(GraphiqueQt, AlphaBlendsSmoothingSoftensEdgesAndTheHatchOfTheCheckBoxShowsBothColours) {
  const QImage image = Dessiner(60, 30, [](TCanvasQt&, TGraphiqueGP& G) {
    G.SetSmoothingMode(kLissageAntiCrenelage);
    G.SetPixelOffsetMode(kDecalagePixelMoitie);
    // Half-transparent black over white.
    G.FillRectangle(TPinceauGP{0x80000000}, {0, 0, 10, 10});
    G.FillEllipse(TPinceauGP{kRougeOpaque}, {12, 0, 16, 16});
    // Yellow is the hatch's foreground and blue its background.
    G.FillRectangle(TPinceauGP{0xFFFFFF00, kHachureDiagonaleMontanteFoncee, 0xFF0000FF}, {30, 0, 16, 16});
  });
  const QColor gris = image.pixelColor(5, 5);
  // An alpha of 0x80 is 128 of 255, so white keeps 255 - 128 = 127; the tolerance allows for
  // rounding.
  EXPECT_NEAR(gris.red(), 127, 2);
  EXPECT_EQ(test::PixelEn(image, 20, 8), clRed);
  // A pixel on the circle's edge, at 45 degrees, is neither white nor red.
  const QColor bord = image.pixelColor(14, 2);
  // Green is 0 in the red and 255 in the white, so it tells how much of the pixel is covered. The
  // circle has its centre at (20, 8) and a radius of 8; the middle of this pixel lies about 7.8
  // away, just at the edge.
  EXPECT_GT(bord.green(), 10);
  EXPECT_LT(bord.green(), 250);
  int bleus = 0;
  int jaunes = 0;
  for (int x = 30; x < 46; ++x) {
    for (int y = 0; y < 16; ++y) {
      const TColor c = test::PixelEn(image, x, y);
      bleus += c == clBlue;
      jaunes += c == clYellow;
    }
  }
  EXPECT_GT(bleus, 16);
  EXPECT_GT(jaunes, 64);
  // The pattern runs upwards: a blue pixel's neighbour up and right is blue.
  for (int x = 32; x < 44; ++x) {
    // The loops stay two pixels inside the hatched square, so the neighbour at (x + 1, y - 1) is
    // still part of it.
    for (int y = 2; y < 14; ++y) {
      if (test::PixelEn(image, x, y) == clBlue) {
        EXPECT_EQ(test::PixelEn(image, x + 1, y - 1), clBlue) << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(MotifHachureQt(kHachureDiagonaleMontanteFoncee), Qt::BDiagPattern);
  // Values on either side of the valid range, -1 and the count itself, fall back to a solid fill.
  EXPECT_EQ(MotifHachureQt(-1), Qt::SolidPattern);
  EXPECT_EQ(MotifHachureQt(kNombreHachuresGP), Qt::SolidPattern);
}

TEST(GraphiqueQt, PathsOfArcsAndLinesTurnClockwiseAndThePlainCanvasIsLeftAsItWas) {
  const QImage image = Dessiner(40, 40, [](TCanvasQt& C, TGraphiqueGP& G) {
    C.SetClipRect({0, 0, 30, 40});
    C.SetPen({clBlack, 1, psSolid});
    G.SetSmoothingMode(kLissageAntiCrenelage);
    G.SetPixelOffsetMode(kDecalagePixelMoitie);
    // A quarter pie from 0 to 90 degrees clockwise: the lower right.
    G.FillPie(TPinceauGP{kRougeOpaque}, {0, 0, 40, 40}, 0, 90);
    // Plain drawing after: aliased, in the canvas's pen, still clipped.
    C.MoveTo(0, 5);
    C.LineTo(40, 5);
  });
  // The pie's centre is (20, 20) and its radius 20. This point lies to the lower right; the next
  // two lie in the lower left and upper right quarters and must stay white.
  EXPECT_EQ(test::PixelEn(image, 25, 25), clRed);
  EXPECT_EQ(test::PixelEn(image, 10, 25), clWhite);
  EXPECT_EQ(test::PixelEn(image, 25, 10), clWhite);
  // The clip held for the pie too.
  EXPECT_EQ(test::PixelEn(image, 33, 22), clWhite);
  // Full black on row 5 with white rows above and below shows that the context's smoothing and
  // half offset did not pass to the canvas's own lines.
  for (int x = 0; x < 30; ++x) EXPECT_EQ(test::PixelEn(image, x, 5), clBlack) << x;
  EXPECT_EQ(test::PixelEn(image, 10, 4), clWhite);
  EXPECT_EQ(test::PixelEn(image, 10, 6), clWhite);
  EXPECT_EQ(test::PixelEn(image, 35, 5), clWhite);
}

TEST(GraphiqueQt, TheRecordingCanvasRecordsEachFillAndOutlineWithTheModesOfTheMoment) {
  QImage image = CreerImageEcran(10, 10);
  TCanvasQt mesure(&image);
  TCanvasEnregistreur enregistreur(mesure);
  std::unique_ptr<TGraphiqueGP> graphique = enregistreur.CreerGraphique();
  ASSERT_NE(graphique, nullptr);
  graphique->SetSmoothingMode(kLissageAntiCrenelage);
  graphique->SetPixelOffsetMode(kDecalagePixelMoitie);
  graphique->FillEllipse(TPinceauGP{kRougeOpaque}, {1, 2, 3, 4});
  graphique->SetPixelOffsetMode(kDecalagePixelDefaut);
  // Three points make one open line, recorded as a single element that holds all of them.
  const TPointGP points[] = {{0, 0}, {5, 5}, {9, 0}};
  graphique->DrawLines(TStyloGP{0xFF000000, 2}, points);
  const auto& appels = enregistreur.AppelsGraphiques();
  ASSERT_EQ(appels.size(), 2u);
  EXPECT_TRUE(appels[0].Remplissage);
  EXPECT_EQ(appels[0].Pinceau.Couleur, kRougeOpaque);
  // The offset was changed after this fill, yet the record keeps the value in force when the fill
  // was made.
  EXPECT_EQ(appels[0].DecalagePixel, kDecalagePixelMoitie);
  EXPECT_EQ(appels[0].Lissage, kLissageAntiCrenelage);
  ASSERT_EQ(appels[0].Chemin.Elements().size(), 1u);
  EXPECT_EQ(appels[0].Chemin.Elements()[0].Type, TCheminGP::TTypeElement::Ellipse);
  EXPECT_EQ(appels[0].Chemin.Elements()[0].Rect, (TRectGP{1, 2, 3, 4}));
  EXPECT_FALSE(appels[1].Remplissage);
  EXPECT_EQ(appels[1].Stylo.Largeur, 2);
  EXPECT_EQ(appels[1].DecalagePixel, kDecalagePixelDefaut);
  EXPECT_EQ(appels[1].Chemin.Elements()[0].Points.size(), 3u);
  // Shapes drawn through the context go to their own list and do not appear among the canvas's
  // plain shapes.
  EXPECT_TRUE(enregistreur.Formes().empty());
  enregistreur.Effacer();
  EXPECT_TRUE(enregistreur.AppelsGraphiques().empty());
  // A canvas that no longer draws has no context.
  mesure.Terminer();
  EXPECT_EQ(mesure.CreerGraphique(), nullptr);
}

}  // namespace
}  // namespace ql::test_GraphiqueQt
