/*
 * Checks how an image is placed inside a rectangle, in three layers. The first test aligns a fixed
 * size without scaling, the second adds the proportional shrink and the refusals, and the third
 * draws real bitmaps and reads the pixels back. The first two walk tables of cases with the
 * expected rectangle written out. The drawing test paints two-coloured bitmaps, so that a wrong
 * offset or scale shows up as a wrong colour at a known pixel.
 */
#include "framework/dessin/PlacementImage.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/dessin/Bitmap.h"
#include "gui/dessin/CanvasQt.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_PlacementImage {
namespace {

using test::PixelEn;

TEST(PlacementImage, AlignerRectanglePlacesTheSizeAsEachAlignmentSays) {
  struct TCas {
    int32_t Largeur;
    int32_t Hauteur;
    TRect Rect;
    uint8_t H;
    uint8_t V;
    TRect Attendu;
  };
  // The rectangle is 20 by 20. Right and bottom subtract the size from the far edge: 30 - 4 = 26
  // and 40 - 3 = 37. Centring halves the remainder, rounding down: (20 - 4) / 2 = 8 gives 18, and
  // (20 - 3) / 2 = 8 gives 28.
  for (const TCas& cas : std::vector<TCas>{
           {4, 3, {10, 20, 30, 40}, kImageAGauche, kImageEnHaut, {10, 20, 14, 23}},
           {4, 3, {10, 20, 30, 40}, kImageADroite, kImageEnBas, {26, 37, 30, 40}},
           {4, 3, {10, 20, 30, 40}, kImageCentreeH, kImageCentreeV, {18, 28, 22, 31}},
           // An odd remainder leaves a centred width one pixel wider.
           {4, 4, {0, 0, 11, 11}, kImageCentreeH, kImageCentreeV, {3, 3, 8, 7}},
           // Another value leaves that direction as the rectangle has it.
           {4, 3, {10, 20, 30, 40}, 7, 9, {10, 20, 30, 40}},
       }) {
    EXPECT_EQ(AlignerRectangle(cas.Largeur, cas.Hauteur, cas.Rect, cas.H, cas.V), cas.Attendu)
        << int{cas.H} << "/" << int{cas.V};
  }
}

TEST(PlacementImage, CalculerRectImageShrinksInProportionAndNeverEnlarges) {
  const TBitmap large(64, 32);
  const TBitmap petite(10, 10);
  const TBitmap haute(20, 80);
  const TBitmap vide;
  struct TCas {
    const char* Nom;
    TRect Rect;
    const TGraphic* Image;
    uint8_t H;
    uint8_t V;
    bool Resultat;
    TRect Attendu;
  };
  // The smaller of the two ratios sets the scale. 64 × 32 in 16 × 16 is divided by 4 into 16 × 8,
  // then centred from 4 to 12; 20 × 80 in 40 × 20 is also divided by 4, into 5 × 20.
  for (const TCas& cas : std::vector<TCas>{
           {"wide image centred", {0, 0, 16, 16}, &large, kImageCentreeH, kImageCentreeV, true, {0, 4, 16, 12}},
           {"wide image at the top", {0, 0, 16, 16}, &large, kImageCentreeH, kImageEnHaut, true, {0, 0, 16, 8}},
           {"small image kept", {0, 0, 100, 100}, &petite, kImageAGauche, kImageEnHaut, true, {0, 0, 10, 10}},
           {"small image at the bottom right", {0, 0, 100, 100}, &petite, kImageADroite, kImageEnBas, true,
            {90, 90, 100, 100}},
           {"high image shrunk by its height", {5, 5, 45, 25}, &haute, kImageAGauche, kImageEnHaut, true,
            {5, 5, 10, 25}},
           {"no image", {3, 4, 20, 20}, nullptr, kImageAGauche, kImageEnHaut, false, {3, 4, 3, 20}},
           {"empty image", {3, 4, 20, 20}, &vide, kImageAGauche, kImageEnHaut, false, {3, 4, 3, 20}},
           {"rectangle without width", {3, 4, 3, 20}, &petite, kImageAGauche, kImageEnHaut, false, {3, 4, 3, 20}},
           {"rectangle without height", {3, 4, 20, 4}, &petite, kImageAGauche, kImageEnHaut, false, {3, 4, 3, 4}},
       }) {
    // Starts at values no case expects, so the refused cases prove that the result is written even
    // when the answer is false: the rectangle comes back with its right edge moved onto its left
    // one.
    TRect resultat{-1, -1, -1, -1};
    EXPECT_EQ(CalculerRectImage(cas.Rect, cas.Image, cas.H, cas.V, resultat), cas.Resultat) << cas.Nom;
    EXPECT_EQ(resultat, cas.Attendu) << cas.Nom;
  }
}

// A bitmap whose left half is red, right half blue.
void PeindreMoitiees(TBitmap& AImage) {
  TCanvasQt& canvas = AImage.Canvas();
  const int32_t moitie = AImage.GetWidth() / 2;
  canvas.SetBrush({clRed, bsSolid});
  canvas.FillRect({0, 0, moitie, AImage.GetHeight()});
  canvas.SetBrush({clBlue, bsSolid});
  canvas.FillRect({moitie, 0, AImage.GetWidth(), AImage.GetHeight()});
}

TEST(PlacementImage, DessinerImagePngDrawsASmallImageUnscaledAndShrinksALargeOne) {
  TBitmap petite(10, 10);
  PeindreMoitiees(petite);
  TBitmap large(64, 32);
  PeindreMoitiees(large);
  QImage surface = CreerImageEcran(120, 120);
  {
    // The inner block ends the canvas's life before the surface is read below.
    TCanvasQt canvas(&surface);
    EXPECT_EQ(DessinerImagePng(canvas, {0, 0, 100, 100}, &petite, kImageCentreeH, kImageCentreeV),
              (TRect{45, 45, 55, 55}));
    EXPECT_EQ(DessinerImagePng(canvas, {100, 0, 116, 16}, &large, kImageCentreeH, kImageCentreeV),
              (TRect{100, 4, 116, 12}));
    EXPECT_EQ(DessinerImagePng(canvas, {0, 100, 20, 120}, nullptr, kImageCentreeH, kImageCentreeV),
              (TRect{0, 100, 0, 120}));
  }
  // Unscaled: five red columns, then five blue ones, nothing around.
  for (int32_t x = 45; x < 55; ++x) EXPECT_EQ(PixelEn(surface, x, 50), x < 50 ? clRed : clBlue) << x;
  EXPECT_EQ(PixelEn(surface, 44, 50), clWhite);
  EXPECT_EQ(PixelEn(surface, 55, 50), clWhite);
  EXPECT_EQ(PixelEn(surface, 50, 55), clWhite);
  // Shrunk into 16 × 8 at (100, 4).
  EXPECT_EQ(PixelEn(surface, 101, 8), clRed);
  // The samples stay near the outer ends, away from column 108 where the two colours meet and
  // scaling may mix them.
  EXPECT_EQ(PixelEn(surface, 114, 8), clBlue);
  EXPECT_EQ(PixelEn(surface, 108, 3), clWhite);
  EXPECT_EQ(PixelEn(surface, 108, 12), clWhite);
}

}  // namespace
}  // namespace ql::test_PlacementImage
