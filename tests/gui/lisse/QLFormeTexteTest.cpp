/*
 * Exercises DessinerFormeAvecTexte, which lays out and draws a shape with its text, and
 * PointsPolygoneRegulier, which computes corners. Many checks draw on a recording canvas and then
 * read back its shapes, texts and graphics calls in order; others paint into an image and look at
 * its pixels. The last two arguments of DessinerFormeAvecTexte ask for the layout alone and for
 * smooth drawing. Recordings add up until Effacer, so a test that reads entry 0 after a second
 * drawing clears them first.
 */
#include "gui/lisse/QLFormeTexte.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/dessin/CanvasEnregistreur.h"
#include "gui/dessin/CanvasQt.h"
#include "gui/lisse/QLDessinLisse.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLFormeTexte {
namespace {

// White shows up as the text, red as the fill and blue as the outline, so a colour found in a
// result tells which part it came from.
const TCtrlColors kCouleurs = TCtrlColors::CreateMulti(clWhite, clRed, clBlue, clNone);

TFont PoliceArial() {
  TFont police;
  police.Name = u"Arial";
  police.SetHeight(-12);
  return police;
}

// The order of the fields matters: Mesure points to Image and Canvas is built on Mesure, and C++
// constructs members in the order of their declaration.
struct TEnregistrement {
  QImage Image = CreerImageEcran(4, 4);
  TCanvasQt Mesure{&Image};
  TCanvasEnregistreur Canvas{Mesure};
  TFont Initiale;  // the font as the canvas holds it, at its pixels per inch
  TEnregistrement() {
    Canvas.SetFont(PoliceArial());
    Initiale = Canvas.Font();
  }
};

TEST(QLFormeTexte, AOneCharacterTextIsNeverTruncatedLongerOnesLoseTheirEndAndSmallHeightsUseSmallFonts) {
  TEnregistrement e;
  (void)DessinerFormeAvecTexte(e.Canvas, csCircle, {0, 0, 6, 6}, kCouleurs, u"W", pFin, false, false);
  ASSERT_EQ(e.Canvas.Textes().size(), 1u);
  EXPECT_EQ(e.Canvas.Textes()[0].Texte, u"W");
  e.Canvas.Effacer();
  (void)DessinerFormeAvecTexte(e.Canvas, csRect, {0, 0, 30, 20}, kCouleurs, u"123456789", pFin, false, false);
  ASSERT_EQ(e.Canvas.Textes().size(), 1u);
  // Refers to an entry of the recording, so it is read before the next Effacer.
  const TTexteEnregistre& tronque = e.Canvas.Textes()[0];
  // The number of characters kept depends on the font's metrics, so the test bounds it and checks
  // that what remains is the start of the text.
  EXPECT_LT(tronque.Texte.size(), 9u);
  EXPECT_GE(tronque.Texte.size(), 1u);
  EXPECT_EQ(String(u"123456789").substr(0, tronque.Texte.size()), tronque.Texte);
  EXPECT_TRUE(tronque.Font.Style.Contient(fsBold));
  EXPECT_EQ(tronque.Font.GetHeight(), -15);  // Round(20 × 3/4)
  // Round(13 × 3/4) = 10, Round(14 × 3/4) = 10 (halves to even): Small Fonts.
  for (const auto& [hauteur, police] :
       {std::pair{13, u"Small Fonts"}, std::pair{14, u"Small Fonts"}, std::pair{15, u"Arial"}}) {
    // At 15 the height is 11.25, rounded to 11, and Arial stays: the switch falls between 10 and
    // 11.
    e.Canvas.Effacer();
    (void)DessinerFormeAvecTexte(e.Canvas, csCircle, {0, 0, 40, hauteur}, kCouleurs, u"1", pFin, false, false);
    ASSERT_EQ(e.Canvas.Textes().size(), 1u);
    EXPECT_EQ(e.Canvas.Textes()[0].Font.Name, police) << hauteur;
  }
  // Diamonds and triangles take 2/3; a fixed rectangle shrinks its font.
  e.Canvas.Effacer();
  (void)DessinerFormeAvecTexte(e.Canvas, csLosange, {0, 0, 60, 30}, kCouleurs, u"1", pFin, false, false);
  EXPECT_EQ(e.Canvas.Textes()[0].Font.GetHeight(), -20);
  e.Canvas.Effacer();
  (void)DessinerFormeAvecTexte(e.Canvas, csFixedRect, {0, 0, 24, 20}, kCouleurs, u"8888", pFin, false, false);
  // Heights are negative, so greater than -15 means smaller letters than the 20 × 3/4 = 15 a
  // rectangle starts from.
  EXPECT_GT(e.Canvas.Textes()[0].Font.GetHeight(), -15);
  // The font, brush and pen colour come back; the pen is one pixel wide.
  EXPECT_EQ(e.Canvas.Font(), e.Initiale);
  // The fixture sets a font but no brush or pen, so the default values are the ones to find again.
  EXPECT_EQ(e.Canvas.Brush(), TBrush{});
  EXPECT_EQ(e.Canvas.Pen(), TPen{});
}

TEST(QLFormeTexte, ARectBadgeGrowsToItsTextInTheLayoutAndIsClippedBackWhenDrawn) {
  TEnregistrement e;
  const TypeResultatForme r =
      DessinerFormeAvecTexte(e.Canvas, csRect, {10, 0, 30, 20}, kCouleurs, u"88", pEpais, false, false);
  // The layout may be wider than the 20 pixels given, while the recorded rectangle below keeps
  // that width.
  EXPECT_GT(r.RectForme.Right - r.RectForme.Left, 20);
  ASSERT_EQ(e.Canvas.Formes().size(), 1u);
  // Moved by half the pen for a thick border, not shrunk; at most 20 wide.
  EXPECT_EQ(e.Canvas.Formes()[0].Rect, (TRect{11, 1, 31, 21}));
  EXPECT_EQ(e.Canvas.Formes()[0].Pen.Width, 2);
  EXPECT_EQ(e.Canvas.Formes()[0].Pen.Color, clBlue);
  EXPECT_EQ(r.CouleurStylo, clBlue);
  EXPECT_EQ(r.CouleurFond, clRed);
  // Short text: at least square.
  const TypeResultatForme carre =
      DessinerFormeAvecTexte(e.Canvas, csRect, {0, 0, 40, 20}, kCouleurs, u"1", pFin, true, false);
  // The box is 40 wide and 20 high; one digit needs less than the height, so the width comes down
  // to 20.
  EXPECT_EQ(carre.RectForme, (TRect{0, 0, 20, 20}));
}

TEST(QLFormeTexte, ACircleIn30By20IsLaidOut30By30AndDrawnWithin30By20) {
  TEnregistrement e;
  const TypeResultatForme r =
      DessinerFormeAvecTexte(e.Canvas, csCircle, {0, 0, 30, 20}, kCouleurs, u"5", pFin, false, false);
  // The layout takes the longer side, 30, for both dimensions, and so goes 10 pixels below the box
  // that was given.
  EXPECT_EQ(r.RectForme, (TRect{0, 0, 30, 30}));
  ASSERT_EQ(e.Canvas.Formes().size(), 1u);
  EXPECT_EQ(e.Canvas.Formes()[0].Type, tfeEllipse);
  EXPECT_EQ(e.Canvas.Formes()[0].Rect, (TRect{0, 0, 30, 20}));
  // Anti-aliased: the same box, filled then outlined.
  const TypeResultatForme lisse =
      DessinerFormeAvecTexte(e.Canvas, csCircle, {0, 0, 30, 20}, kCouleurs, u"5", pFin, false, true);
  EXPECT_EQ(lisse.RectForme, r.RectForme);
  // Nothing was cleared since the plain drawing, so a total of two also shows that it made no
  // graphics call.
  ASSERT_EQ(e.Canvas.AppelsGraphiques().size(), 2u);
  EXPECT_EQ(e.Canvas.AppelsGraphiques()[0].Chemin.Elements()[0].Rect, (TRectGP{0, 0, 30, 20}));
  EXPECT_FALSE(e.Canvas.AppelsGraphiques()[1].Remplissage);
}

TEST(QLFormeTexte, WithoutPerimeterTheOutlineIsInTheFillColourAndTheTextIsCentredInTheShape) {
  QImage image = CreerImageEcran(60, 40);
  TCanvasQt canvas(&image);
  canvas.SetFont(PoliceArial());
  const TypeResultatForme r =
      DessinerFormeAvecTexte(canvas, csRect, {10, 5, 50, 35}, kCouleurs, u"8", pSans, false, false);
  canvas.Terminer();
  EXPECT_EQ(r.CouleurStylo, clRed);
  // The border's pixels are the fill's.
  EXPECT_EQ(test::PixelEn(image, 10, 20), clRed);
  EXPECT_EQ(test::PixelEn(image, 20, 5), clRed);
  EXPECT_EQ(test::PixelEn(image, 9, 20), clWhite);
  // The text's ink (white pixels) is centred in the shape, a pixel of
  // parity either way; RectTexte is where the text is written, as wide and
  // high as its ink.
  // The badge widened to a square.
  ASSERT_EQ(r.RectForme, (TRect{10, 5, 40, 35}));
  EXPECT_EQ(test::PixelEn(image, 41, 20), clWhite);
  // Both pairs start outside the image, so the first ink pixel replaces all four values; without
  // ink, droite stays below gauche and the assertion after the loops stops the test.
  int gauche = 1000, droite = -1, haut = 1000, bas = -1;
  for (int x = 10; x < 40; ++x) {
    for (int y = 5; y < 35; ++y) {
      // Pure red has a grey level of 87 and white 255, so 160 keeps the pixels of the letter and
      // leaves out the fill and the faint edges.
      if (qGray(image.pixel(x, y)) > 160) {
        gauche = std::min(gauche, x);
        // One past the last ink pixel, as in a TRect, so that droite - gauche is a width.
        droite = std::max(droite, x + 1);
        haut = std::min(haut, y);
        bas = std::max(bas, y + 1);
      }
    }
  }
  ASSERT_GT(droite, gauche);
  EXPECT_NEAR(gauche - 10, 40 - droite, 2);
  EXPECT_NEAR(haut - 5, 35 - bas, 2);
  EXPECT_NEAR(droite - gauche, r.RectTexte.Right - r.RectTexte.Left, 1);
  EXPECT_NEAR(bas - haut, r.RectTexte.Bottom - r.RectTexte.Top, 1);
}

TEST(QLFormeTexte, ComputingOnlyLeavesTheCanvasExactlyAsItFoundIt) {
  QImage image = CreerImageEcran(60, 40);
  TCanvasQt canvas(&image);
  canvas.SetFont(PoliceArial());
  // Values unlike the defaults, so that a reset to the defaults would show as well as a forgotten
  // restore.
  canvas.SetPen({clGreen, 3, psDot});
  canvas.SetBrush({clYellow, bsClear});
  canvas.SetClipRect({1, 1, 50, 30});
  canvas.MoveTo(4, 5);
  const TFont police = canvas.Font();
  const TPen plume = canvas.Pen();
  const TBrush brosse = canvas.Brush();
  // A deep copy, whose pixels do not follow later painting on image.
  const QImage avant = image.copy();
  for (TypeCharShape forme : {csRect, csRoundRect, csCircle, csTriangle, csOctogon}) {
    (void)DessinerFormeAvecTexte(canvas, forme, {0, 0, 40, 30}, kCouleurs, u"42", pEpais, true, true);
    EXPECT_EQ(canvas.Pen(), plume);
    EXPECT_EQ(canvas.Brush(), brosse);
    EXPECT_EQ(canvas.Font(), police);
    EXPECT_EQ(canvas.ClipRect(), (TRect{1, 1, 50, 30}));
    EXPECT_EQ(canvas.PenPos(), (TPoint{4, 5}));
  }
  canvas.Terminer();
  EXPECT_EQ(image, avant);
}

TEST(QLFormeTexte, RegularPolygonsCornersAndTheTrianglesTextAtItsBase) {
  const auto pi = std::numbers::pi;
  // Centre (10, 10), radius 10, first corner at the given angle. As y grows downwards the corners
  // turn clockwise on screen, and the first is repeated to close the outline.
  EXPECT_EQ(PointsPolygoneRegulier({0, 0, 20, 20}, 4, 0),
            (std::vector<TPoint>{{20, 10}, {10, 20}, {0, 10}, {10, 0}, {20, 10}}));
  // The second corner is at 60 degrees: 20 + 5 = 25 and 20 + 8.66, rounded to 29.
  EXPECT_EQ(PointsPolygoneRegulier({10, 10, 30, 30}, 6, 0),
            (std::vector<TPoint>{{30, 20}, {25, 29}, {15, 29}, {10, 20}, {15, 11}, {25, 11}, {30, 20}}));
  // Starting half a step round, at 22.5 degrees, lays the octagon on a flat side; eight corners
  // and the closing one make nine points.
  const std::vector<TPoint> octogone = PointsPolygoneRegulier({0, 0, 40, 40}, 8, pi / 8);
  ASSERT_EQ(octogone.size(), 9u);
  EXPECT_EQ(octogone[0], (TPoint{20 + ArrondiPair(20 * std::cos(pi / 8)), 20 + ArrondiPair(20 * std::sin(pi / 8))}));
  EXPECT_EQ(octogone[8], octogone[0]);
  const std::vector<TPoint> pentagone = PointsPolygoneRegulier({0, 0, 40, 40}, 5, -pi / 10);
  // At -18 degrees: 20 + 19.02 gives 39 and 20 - 6.18 gives 14. Four steps of 72 degrees later the
  // angle is 270, the tip at the top.
  EXPECT_EQ(pentagone[0], (TPoint{39, 14}));
  EXPECT_EQ(pentagone[4], (TPoint{20, 0}));
  EXPECT_TRUE(PointsPolygoneRegulier({0, 0, 4, 4}, 2, 0).empty());

  TEnregistrement e;
  (void)DessinerFormeAvecTexte(e.Canvas, csTriangle, {0, 0, 40, 30}, kCouleurs, u"1", pFin, false, false);
  ASSERT_EQ(e.Canvas.Formes().size(), 1u);
  EXPECT_EQ(e.Canvas.Formes()[0].Points, (std::vector<TPoint>{{20, 0}, {40, 30}, {0, 30}, {20, 0}}));
  ASSERT_EQ(e.Canvas.Textes().size(), 1u);
  // Written at the bottom less the font height (2/3 of 30).
  EXPECT_EQ(e.Canvas.Textes()[0].Rect.Top, 30 - 20);
  e.Canvas.Effacer();
  (void)DessinerFormeAvecTexte(e.Canvas, csFicheT, {0, 0, 40, 20}, kCouleurs, u"1", pEpais, false, false);
  // The two-pixel pen brings the box in by one on each side, to 1..39 by 1..19. The list runs one
  // point past its start, so the top edge is traced twice.
  EXPECT_EQ(e.Canvas.Formes()[0].Points,
            (std::vector<TPoint>{{1, 1}, {39, 1}, {39, 5}, {36, 5}, {36, 19}, {4, 19}, {4, 5}, {1, 5}, {1, 1}, {39, 1}}));
  // Nothing drawn for no shape.
  e.Canvas.Effacer();
  (void)DessinerFormeAvecTexte(e.Canvas, csInvalid, {0, 0, 40, 20}, kCouleurs, u"1", pFin, false, false);
  EXPECT_TRUE(e.Canvas.Formes().empty());
  EXPECT_TRUE(e.Canvas.Textes().empty());
}

}  // namespace
}  // namespace ql::test_QLFormeTexte
