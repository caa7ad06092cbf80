// The ink box of a text (MesurerEncreTexte, framework/dessin/QLTabulaFontCodes.h)
// measured on Qt's measuring canvas.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "framework/dessin/QLTabulaFontCodes.h"
#include "gui/dessin/CanvasQt.h"

namespace ql::test_EncreTexte {
namespace {

TFont PoliceArial(int32_t AHauteur) {
  TFont police;
  police.Name = u"Arial";
  police.SetHeight(AHauteur);
  return police;
}

// The image is a mere carrier for the resolution: texts are measured, not drawn on it, so 4 by 4
// pixels are enough.
QImage ImageA(int32_t APixelsParPouce) {
  QImage image = CreerImageEcran(4, 4);
  const int pointsParMetre = static_cast<int>(std::lround(APixelsParPouce / 0.0254));
  image.setDotsPerMeterX(pointsParMetre);
  image.setDotsPerMeterY(pointsParMetre);
  return image;
}

TEST(EncreTexte, ABlankHasNoInkAndAnswersItsExtent) {
  QImage image = ImageA(96);
  TCanvasQt canvas(&image);
  canvas.SetFont(PoliceArial(-20));
  for (const String& texte : {String(u" "), String(u"")}) {
    // Starting from -1 shows that both results are written even when the answer is false.
    TSize taille{-1, -1};
    TPoint origine{-1, -1};
    EXPECT_FALSE(MesurerEncreTexte(canvas, texte, taille, origine));
    EXPECT_EQ(taille, canvas.TextExtent(texte));
    EXPECT_EQ(origine, (TPoint{0, 0}));
  }
}

TEST(EncreTexte, TheInkBoxLiesWithinTheExtentAndStartsWhereTheStrokesDo) {
  QImage image = ImageA(96);
  TCanvasQt canvas(&image);
  canvas.SetFont(PoliceArial(-20));
  TSize taille;
  TPoint origine;
  ASSERT_TRUE(MesurerEncreTexte(canvas, u"Réunion", taille, origine));
  const TSize etendue = canvas.TextExtent(u"Réunion");
  EXPECT_GE(origine.X, 0);
  EXPECT_GE(origine.Y, 0);
  // A loose lower bound, which rules out a box around one letter or a part of the word.
  EXPECT_GT(taille.cx, etendue.cx / 2);
  // The origin is counted from the upper left corner of the text's cell, so origin plus size must
  // stay inside the extent.
  EXPECT_LE(origine.X + taille.cx, etendue.cx);
  EXPECT_LE(origine.Y + taille.cy, etendue.cy);

  // "a" starts at the x-height, well below the top of its cell, and ends on
  // the base line, above the descent; "É" starts higher than "E".
  TSize tailleA;
  TPoint origineA;
  ASSERT_TRUE(MesurerEncreTexte(canvas, u"a", tailleA, origineA));
  EXPECT_GT(origineA.Y, origine.Y);
  // The extent's height is that of the font's cell, so the one taken from the word serves for a
  // single letter too.
  EXPECT_LT(origineA.Y + tailleA.cy, etendue.cy);
  TSize tailleE;
  TPoint origineE;
  TSize tailleEAigu;
  TPoint origineEAigu;
  ASSERT_TRUE(MesurerEncreTexte(canvas, u"E", tailleE, origineE));
  ASSERT_TRUE(MesurerEncreTexte(canvas, u"É", tailleEAigu, origineEAigu));
  EXPECT_LT(origineEAigu.Y, origineE.Y);
  // The accent raises the top of the box but leaves its bottom, the base line, where it was.
  EXPECT_EQ(origineEAigu.Y + tailleEAigu.cy, origineE.Y + tailleE.cy);
}

TEST(EncreTexte, TheCanvasFontIsTakenAtTheCanvasDpi) {
  QImage image144 = ImageA(144);
  TCanvasQt canvas144(&image144);
  TFont police = PoliceArial(-11);
  police.SetSize(8);
  canvas144.SetFont(police);
  // 8 points at 144 dpi make 8 * 144 / 72 = 16 pixels. The second canvas asks for those 16 pixels
  // directly at 96 dpi, so equal ink boxes show that the measure used the canvas's own resolution;
  // at 96 dpi the same 8 points would give 11.
  ASSERT_EQ(canvas144.Font().GetHeight(), -16);
  QImage image96 = ImageA(96);
  TCanvasQt canvas96(&image96);
  canvas96.SetFont(PoliceArial(-16));
  TSize taille144;
  TPoint origine144;
  TSize taille96;
  TPoint origine96;
  ASSERT_TRUE(MesurerEncreTexte(canvas144, u"Mardi", taille144, origine144));
  ASSERT_TRUE(MesurerEncreTexte(canvas96, u"Mardi", taille96, origine96));
  EXPECT_EQ(taille144, taille96);
  EXPECT_EQ(origine144, origine96);
}

}  // namespace
}  // namespace ql::test_EncreTexte
