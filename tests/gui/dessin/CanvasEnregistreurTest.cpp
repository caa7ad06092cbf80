/*
 * Runs one sample drawing on a recording canvas and on an image canvas and requires the same
 * measurements from both. The recorder borrows its metrics from the shared measuring canvas and
 * keeps texts and shapes in two separate lists, each in drawing order. Because the drawing takes
 * an abstract canvas, the same calls feed both sides.
 */
#include "framework/dessin/CanvasEnregistreur.h"

#include <gtest/gtest.h>

#include "gui/dessin/Bitmap.h"
#include "gui/dessin/CanvasQt.h"

namespace ql::test_CanvasEnregistreur {
namespace {

TFont PoliceEnregistree(int32_t AHauteur, TFontStyles AStyles = {}) {
  TFont police;
  police.Name = u"Arial";
  police.SetHeight(AHauteur);
  police.Style = AStyles;
  return police;
}

// The sample drawing: a frame, a title, a paragraph laid out by DrawText,
// a line and a picture.
void DessinerExemple(TCanvas& ACanvas, TRect& AParagraphe, const TGraphic& AImage) {
  ACanvas.SetPen({clBlack, 1, psSolid});
  ACanvas.SetBrush({clWhite, bsSolid});
  ACanvas.Rectangle(0, 0, 200, 120);
  ACanvas.SetFont(PoliceEnregistree(-16, {fsBold}));
  ACanvas.TextOut(8, 6, u"Réunion");
  ACanvas.SetFont(PoliceEnregistree(-12));
  // Starts with no height; the DT_CALCRECT call sets the bottom, and the next call draws in the
  // resulting rectangle.
  AParagraphe = {8, 30, 120, 30};
  ACanvas.DrawText(u"Salle 3, de 9 h à 10 h avec l'équipe", AParagraphe, DT_WORDBREAK | DT_CALCRECT);
  ACanvas.DrawText(u"Salle 3, de 9 h à 10 h avec l'équipe", AParagraphe, DT_WORDBREAK);
  ACanvas.MoveTo(0, 110);
  ACanvas.LineTo(200, 110);
  ACanvas.Draw(150, 8, AImage);
}

TEST(CanvasEnregistreur, RecordsTheTextsAndShapesOfADrawingMeasuredAsTheImageCanvasMeasures) {
  ASSERT_NE(CanvasMesure(), nullptr);
  const TBitmap image(16, 16);
  TCanvasEnregistreur enregistreur(*CanvasMesure());
  TRect paragrapheEnregistre;
  DessinerExemple(enregistreur, paragrapheEnregistre, image);

  QImage surface = CreerImageEcran(200, 120);
  TCanvasQt dessin(&surface);
  TRect paragrapheDessine;
  DessinerExemple(dessin, paragrapheDessine, image);
  EXPECT_EQ(paragrapheEnregistre, paragrapheDessine);
  // The sample leaves the smaller paragraph font selected, so the title font is set again before
  // measuring.
  dessin.SetFont(PoliceEnregistree(-16, {fsBold}));
  const TSize titre = dessin.TextExtent(u"Réunion");

  const std::vector<TTexteEnregistre>& textes = enregistreur.Textes();
  // Three text calls follow from the sample's paragraph and title, but the one with DT_CALCRECT
  // only measures and is not recorded.
  ASSERT_EQ(textes.size(), 2U);
  EXPECT_EQ(textes[0].Texte, u"Réunion");
  EXPECT_EQ(textes[0].Rect, (TRect{8, 6, 8 + titre.cx, 6 + titre.cy}));
  EXPECT_TRUE(textes[0].Font.Style.Contient(fsBold));
  EXPECT_EQ(textes[1].Texte, u"Salle 3, de 9 h à 10 h avec l'équipe");
  EXPECT_EQ(textes[1].Rect, paragrapheDessine);
  EXPECT_EQ(textes[1].Flags, DT_WORDBREAK);
  EXPECT_EQ(textes[1].Font.GetHeight(), -12);
  // The paragraph needed more than one line in its width.
  EXPECT_GT(paragrapheDessine.Bottom - paragrapheDessine.Top, titre.cy);

  const std::vector<TFormeEnregistree>& formes = enregistreur.Formes();
  // The rectangle, the line and the picture; moving the pen records nothing by itself.
  ASSERT_EQ(formes.size(), 3U);
  EXPECT_EQ(formes[0].Type, tfeRectangle);
  EXPECT_EQ(formes[0].Rect, (TRect{0, 0, 200, 120}));
  EXPECT_EQ(formes[0].Brush.Color, clWhite);
  EXPECT_EQ(formes[1].Type, tfeLigne);
  EXPECT_EQ(formes[1].Points, (std::vector<TPoint>{{0, 110}, {200, 110}}));
  EXPECT_EQ(formes[2].Type, tfeImage);
  // The 16 by 16 picture drawn at (150, 8) ends at 150 + 16 = 166 and 8 + 16 = 24.
  EXPECT_EQ(formes[2].Rect, (TRect{150, 8, 166, 24}));
  EXPECT_EQ(enregistreur.PenPos(), (TPoint{200, 110}));
  // Measuring and recording must not have created a drawing handle.
  EXPECT_FALSE(enregistreur.HandleAllocated());
}

TEST(CanvasEnregistreur, AnswersTheHeightsDrawTextAnswersOnTheImageCanvas) {
  TCanvasEnregistreur enregistreur(*CanvasMesure());
  QImage surface = CreerImageEcran(100, 60);
  TCanvasQt dessin(&surface);
  for (uint32_t flags : {DT_SINGLELINE | DT_VCENTER, DT_SINGLELINE | DT_BOTTOM, uint32_t{DT_WORDBREAK}, DT_SINGLELINE}) {
    // The casts give the braced list a single element type, without which it could not be deduced.
    for (TCanvas* canvas : {static_cast<TCanvas*>(&enregistreur), static_cast<TCanvas*>(&dessin)}) {
      canvas->SetFont(PoliceEnregistree(-12));
    }
    TRect a{0, 0, 100, 60};
    // Each canvas gets its own copy, since DrawText takes the rectangle by reference and may
    // change it.
    TRect b = a;
    EXPECT_EQ(enregistreur.DrawText(u"Une ligne de texte", a, flags), dessin.DrawText(u"Une ligne de texte", b, flags))
        << std::hex << flags;
  }
}

}  // namespace
}  // namespace ql::test_CanvasEnregistreur
