/*
 * Checks the caption painter, which fills a rectangle, picks a font by format, draws the aligned
 * text and answers the rectangle the text took. The tests paint on a white image and then look for
 * ink, meaning pixels that are neither background nor white. This finds the text's place without
 * depending on the exact glyph shapes.
 */
#include "gui/controles/QLShowCaption.h"

#include <gtest/gtest.h>

#include <QImage>

#include "gui/dessin/CanvasQt.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLShowCaption {
namespace {

QImage ImageBlanche(int ALargeur, int AHauteur) {
  // A new QImage holds undefined pixels, so it must be filled before any comparison with white.
  QImage image(ALargeur, AHauteur, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// The box holding every pixel that is neither AFond nor white.
QRect EncreHors(const QImage& AImage, TColor AFond) {
  // A null rectangle is the neutral start for the union: the first ink pixel becomes the box, and
  // with no ink it stays empty.
  QRect boite;
  for (int y = 0; y < AImage.height(); ++y) {
    for (int x = 0; x < AImage.width(); ++x) {
      const TColor pixel = test::PixelEn(AImage, x, y);
      if (pixel != AFond && pixel != clWhite) boite |= QRect(x, y, 1, 1);
    }
  }
  return boite;
}

TEST(QLShowCaption, AnEmptyCaptionPaintsNothingAndAnswersAnEmptyRectangle) {
  QImage image = ImageBlanche(120, 40);
  // Starts with non-zero values, so the empty rectangle expected later must have been written by
  // the call.
  TRect dessine{1, 2, 3, 4};
  {
    TCanvasQt canvas(&image);
    DessinerLegende(canvas, clRed, TRect{0, 0, 120, 40}, u"", 0, 0, pcfDefault, dessine);
  }
  EXPECT_EQ(dessine, TRect{});
  EXPECT_TRUE(EncreHors(image, clWhite).isEmpty());
  EXPECT_EQ(test::PixelEn(image, 60, 20), clWhite);
}

TEST(QLShowCaption, ACaptionAlignedBottomRightLandsThereOverTheFilledBackgroundAtAnyDpi) {
  const TColor fond = CouleurRgb(0x20, 0x60, 0xA0);
  QImage image = ImageBlanche(200, 60);
  TRect dessine;
  {
    TCanvasQt canvas(&image);
    DessinerLegende(canvas, fond, TRect{10, 5, 190, 55}, u"Réunion", 1, 1, pcfMainInformation, dessine);
    EXPECT_TRUE(canvas.Font().Style.Contient(fsBold));
    EXPECT_EQ(canvas.Font().Name, u"Arial");
  }
  // The rectangle is filled, the rest left white.
  EXPECT_EQ(test::PixelEn(image, 12, 7), fond);
  EXPECT_EQ(test::PixelEn(image, 5, 2), clWhite);
  EXPECT_EQ(test::PixelEn(image, 195, 57), clWhite);
  // The text's rectangle ends at the right margin (2 pixels, scaled) and
  // the bottom, and its ink lies inside it, in its lower right part.
  const int32_t marge = 2 * test::DpiAttendu() / 96;
  // The margin is 2 pixels at 96 dpi and 3 at 144, so the right edge is 188 or 187.
  EXPECT_EQ(dessine.Right, 190 - marge);
  EXPECT_EQ(dessine.Bottom, 55);
  const QRect encre = EncreHors(image, fond);
  ASSERT_FALSE(encre.isEmpty());
  EXPECT_GE(encre.left(), dessine.Left);
  EXPECT_LE(encre.right(), dessine.Right);
  // 100 and 30 are the middle of the rectangle, (10 + 190) / 2 and (5 + 55) / 2.
  EXPECT_GT(encre.left(), 100);
  EXPECT_GT(encre.top(), 30);
}

TEST(QLShowCaption, TheFormatChoosesTheFont) {
  QImage image = ImageBlanche(10, 10);
  TCanvasQt canvas(&image);
  TFont police;
  police.Name = u"Tahoma";
  police.SetSize(14);
  canvas.SetFont(police);
  // The customised format leaves the canvas font alone, whereas the default one replaces both the
  // name and the size 14.
  AppliquerPoliceLegende(canvas, pcfCustomized);
  EXPECT_EQ(canvas.Font().Name, u"Tahoma");
  AppliquerPoliceLegende(canvas, pcfDefault);
  TFont parDefaut;
  InitialiserPoliceParDefaut(&parDefaut);
  EXPECT_EQ(canvas.Font().Name, parDefaut.Name);
  EXPECT_EQ(canvas.Font().GetSize(), 8);
}

}  // namespace
}  // namespace ql::test_QLShowCaption
