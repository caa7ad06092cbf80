/*
 * Pins the Qt canvas to the drawing conventions of the Windows GDI: exclusive right and bottom
 * edges, lines without their end point, colours with blue in the high byte, and DrawText with its
 * flags. Most tests draw on a small white image through a helper, then probe single pixels or the
 * bounding box of the ink. Text is checked by measurements taken from the same canvas and not by
 * fixed glyph pixels. Saved states, bitmap drawing and text paths are covered as well.
 */
#include "gui/dessin/CanvasQt.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <functional>
#include <string>
#include <vector>

#include "gui/base/ConversionsQt.h"
#include "gui/dessin/Bitmap.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_CanvasQt {
namespace {

using test::PixelEn;

QImage Dessiner(const std::function<void(TCanvasQt&)>& ADessin, int32_t ALargeur = 12, int32_t AHauteur = 12) {
  QImage image = CreerImageEcran(ALargeur, AHauteur);
  {
    TCanvasQt canvas(&image);
    ADessin(canvas);
  }
  return image;
}

// The smallest rectangle holding every pixel that is not white (empty when
// none is).
QRect BoiteEncre(const QImage& AImage) {
  // Grows from a null rectangle, which uniting ignores, so an image without ink gives an empty
  // box.
  QRect boite;
  for (int y = 0; y < AImage.height(); ++y) {
    for (int x = 0; x < AImage.width(); ++x) {
      if (PixelEn(AImage, x, y) != clWhite) boite |= QRect(x, y, 1, 1);
    }
  }
  return boite;
}

TFont PoliceArial(int32_t AHauteur) {
  TFont police;
  police.Name = u"Arial";
  police.SetHeight(AHauteur);
  police.Color = clBlack;
  return police;
}

// A canvas that also keeps the lines DrawText hands to the drawing.
class TCanvasQtEspion : public TCanvasQt {
 public:
  using TCanvasQt::TCanvasQt;
  std::vector<String> Lignes;

 protected:
  // Sees each line as DrawText finally cut it, after wrapping or ellipsis, then passes it on so
  // that the image is still painted.
  void DessinerTexte(int32_t X, int32_t Y, const String& ATexte, int32_t ASouligne, const TRect* AClip) override {
    Lignes.push_back(ATexte);
    TCanvasQt::DessinerTexte(X, Y, ATexte, ASouligne, AClip);
  }
};

struct TCasConvention {
  const char* Nom;
  std::function<void(TCanvasQt&)> Dessin;
  std::vector<std::pair<TPoint, TColor>> Attendus;  // probes and their colours
};

// The low byte is red and the high byte of the three is blue.
constexpr TColor kRouge = 0x000000FF;
constexpr TColor kBleu = 0x00FF0000;

void PlumeEtBrosse(TCanvas& ACanvas, TColor APlume, TColor ABrosse, int32_t ALargeur = 1,
                   TPenStyle AStyle = psSolid) {
  ACanvas.SetPen({APlume, ALargeur, AStyle});
  ACanvas.SetBrush({ABrosse, bsSolid});
}

TEST(CanvasQt, ShapesLeaveTheirRightAndBottomEdgesAndLinesTheirEndPoint) {
  const std::vector<TCasConvention> cas = {
      {"Rectangle with a one-pixel pen",
       [](TCanvasQt& c) {
         PlumeEtBrosse(c, clBlack, kRouge);
         // Covers pixels 0 to 3 in both directions; row 4 and column 4 must stay white.
         c.Rectangle(0, 0, 4, 4);
       },
       {{{0, 0}, clBlack}, {{3, 0}, clBlack}, {{0, 3}, clBlack}, {{3, 3}, clBlack}, {{1, 1}, kRouge},
        {{4, 0}, clWhite}, {{0, 4}, clWhite}, {{4, 4}, clWhite}, {{2, 4}, clWhite}, {{4, 2}, clWhite}}},
      {"Rectangle without pen fills one pixel less",
       [](TCanvasQt& c) {
         PlumeEtBrosse(c, clBlack, kRouge, 1, psClear);
         // Without a pen the fill covers pixels 0 to 2 only, so (3, 3) stays white where a pen
         // would have drawn the border.
         c.Rectangle(0, 0, 4, 4);
       },
       {{{0, 0}, kRouge}, {{2, 2}, kRouge}, {{3, 3}, clWhite}, {{3, 0}, clWhite}}},
      {"Rectangle with a wide pen inside its frame",
       [](TCanvasQt& c) {
         PlumeEtBrosse(c, clBlack, kRouge, 2);
         // The pen of two pixels lies wholly inside the frame: it takes 0 to 1 and 6 to 7, leaving
         // 2 to 5 for the brush.
         c.Rectangle(0, 0, 8, 8);
       },
       {{{1, 1}, clBlack}, {{6, 6}, clBlack}, {{2, 2}, kRouge}, {{5, 5}, kRouge}, {{8, 8}, clWhite},
        {{8, 3}, clWhite}}},
      {"FillRect",
       [](TCanvasQt& c) {
         c.SetBrush({kRouge, bsSolid});
         c.FillRect({0, 0, 4, 4});
       },
       {{{0, 0}, kRouge}, {{3, 3}, kRouge}, {{4, 0}, clWhite}, {{0, 4}, clWhite}, {{4, 4}, clWhite}}},
      {"FillRect with a clear brush paints nothing",
       [](TCanvasQt& c) {
         c.SetBrush({kRouge, bsClear});
         c.FillRect({0, 0, 4, 4});
       },
       {{{0, 0}, clWhite}, {{2, 2}, clWhite}}},
      {"FrameRect in the brush colour",
       [](TCanvasQt& c) {
         c.SetBrush({kBleu, bsSolid});
         // The frame is one pixel wide, takes its colour from the brush and leaves the inside
         // alone.
         c.FrameRect({0, 0, 4, 4});
       },
       {{{0, 0}, kBleu}, {{3, 0}, kBleu}, {{3, 3}, kBleu}, {{1, 1}, clWhite}, {{4, 4}, clWhite},
        {{4, 0}, clWhite}, {{0, 4}, clWhite}}},
      {"LineTo across",
       [](TCanvasQt& c) {
         c.MoveTo(0, 0);
         // Draws pixels 0 to 4 and leaves (5, 0), so that a following line can start there without
         // painting a pixel twice. No pen is set: the default one is black.
         c.LineTo(5, 0);
       },
       {{{0, 0}, clBlack}, {{4, 0}, clBlack}, {{5, 0}, clWhite}}},
      {"LineTo down",
       [](TCanvasQt& c) {
         c.MoveTo(2, 1);
         c.LineTo(2, 6);
       },
       {{{2, 1}, clBlack}, {{2, 5}, clBlack}, {{2, 6}, clWhite}}},
      {"LineTo diagonal",
       [](TCanvasQt& c) {
         c.MoveTo(0, 0);
         c.LineTo(4, 4);
       },
       {{{0, 0}, clBlack}, {{3, 3}, clBlack}, {{4, 4}, clWhite}}},
      {"Ellipse",
       [](TCanvasQt& c) {
         PlumeEtBrosse(c, clBlack, kRouge);
         c.Ellipse(0, 0, 9, 9);
       },
       {{{4, 4}, kRouge}, {{4, 0}, clBlack}, {{0, 0}, clWhite}, {{9, 4}, clWhite}, {{4, 9}, clWhite}}},
      {"RoundRect",
       [](TCanvasQt& c) {
         PlumeEtBrosse(c, clBlack, kRouge);
         // The last two arguments are the width and height of the corner ellipse, so each corner
         // has a radius of about 3 and (0, 0) stays outside it.
         c.RoundRect(0, 0, 9, 9, 6, 6);
       },
       {{{4, 4}, kRouge}, {{4, 0}, clBlack}, {{0, 0}, clWhite}, {{9, 4}, clWhite}}},
      {"Polygon",
       [](TCanvasQt& c) {
         PlumeEtBrosse(c, clBlack, kRouge);
         // The slanted side follows x + y = 8, so (2, 2) is inside and (7, 7) is beyond it.
         const TPoint points[] = {{0, 0}, {8, 0}, {0, 8}};
         c.Polygon(points);
       },
       {{{2, 2}, kRouge}, {{0, 0}, clBlack}, {{7, 7}, clWhite}}},
      {"Polyline leaves its last point",
       [](TCanvasQt& c) {
         const TPoint points[] = {{0, 0}, {4, 0}, {4, 4}};
         c.Polyline(points);
       },
       {{{0, 0}, clBlack}, {{4, 0}, clBlack}, {{4, 3}, clBlack}, {{4, 4}, clWhite}}},
      {"Pie from three to twelve o'clock",
       [](TCanvasQt& c) {
         PlumeEtBrosse(c, kRouge, kRouge);
         // The last four arguments are two points giving the radii: (10, 5) is three o'clock from
         // the centre (5, 5) and (5, 0) is twelve. The slice runs counter-clockwise between them,
         // so only the upper right quarter is filled.
         c.Pie(0, 0, 10, 10, 10, 5, 5, 0);
       },
       {{{7, 2}, kRouge}, {{2, 7}, clWhite}, {{2, 2}, clWhite}, {{7, 7}, clWhite}}},
  };
  for (const TCasConvention& convention : cas) {
    SCOPED_TRACE(convention.Nom);
    // Each case gets a fresh white image, so no case can see the ink of another.
    const QImage image = Dessiner(convention.Dessin);
    for (const auto& [point, couleur] : convention.Attendus) {
      EXPECT_EQ(PixelEn(image, point.X, point.Y), couleur) << "at (" << point.X << ", " << point.Y << ")";
    }
  }
}

TEST(CanvasQt, PaintsAColorWithBlueInTheHighByte) {
  const struct {
    TColor Couleur;
    QColor Attendue;
  } cas[] = {
      {0x005F33B9, QColor(185, 51, 95)},
      {clHighlight, QColor(0x00, 0x78, 0xD7)},
      {clNone, QColor(255, 255, 255)},
  };
  // In 0x005F33B9 the low byte B9 is red 185, 33 is green 51 and 5F is blue 95. The system colour
  // clHighlight resolves to a fixed blue, and clNone comes out as white.
  for (const auto& [couleur, attendue] : cas) {
    const QImage image = Dessiner([couleur](TCanvasQt& c) {
      c.SetBrush({couleur, bsSolid});
      c.FillRect({0, 0, 2, 2});
    });
    EXPECT_EQ(image.pixelColor(1, 1), attendue) << std::hex << couleur;
    EXPECT_EQ(CouleurQt(couleur), attendue);
  }
}

TEST(CanvasQt, DrawTextCalcRectAnswersTheRectangleTheSameCallThenFills) {
  const struct {
    String Texte;
    uint32_t Flags;
    int32_t Largeur;
  } cas[] = {
      {u"Planning du jour", DT_LEFT | DT_SINGLELINE, 200},
      {u"Deux\nlignes", DT_LEFT, 200},
      {u"Des mots qui passent à la ligne", DT_WORDBREAK, 70},
      {u"Centré", DT_CENTER | DT_SINGLELINE, 200},
      {u"&Fichier", DT_RIGHT, 200},
  };
  for (const auto& [texte, flags, largeur] : cas) {
    SCOPED_TRACE(DepuisQString(VersQString(texte)).size());
    // Offered with a width but no height. It starts at (10, 10) and not at the origin, so a result
    // that forgot the offset would fail the containment check.
    TRect mesure{10, 10, 10 + largeur, 10};
    int32_t hauteurMesuree = 0;
    QImage vide = Dessiner(
        [&](TCanvasQt& c) {
          c.SetFont(PoliceArial(-14));
          hauteurMesuree = c.DrawText(texte, mesure, flags | DT_CALCRECT);
        },
        240, 120);
    EXPECT_TRUE(BoiteEncre(vide).isEmpty());
    EXPECT_EQ(hauteurMesuree, mesure.Bottom - mesure.Top);
    EXPECT_GT(mesure.Right, mesure.Left);
    EXPECT_LE(mesure.Right - mesure.Left, largeur);
    // A copy, because DrawText may change its rectangle and the measured one is still needed to
    // judge the ink.
    TRect cible = mesure;
    const QImage image = Dessiner(
        [&](TCanvasQt& c) {
          c.SetFont(PoliceArial(-14));
          // A clear brush keeps the text background unpainted, leaving just the glyphs as ink.
          c.SetBrush({clWhite, bsClear});
          EXPECT_EQ(c.DrawText(texte, cible, flags), hauteurMesuree);
        },
        240, 120);
    const QRect encre = BoiteEncre(image);
    ASSERT_FALSE(encre.isEmpty());
    EXPECT_TRUE(RectQt(mesure).contains(encre)) << encre.x() << "," << encre.y() << " " << encre.width() << "x"
                                                << encre.height();
  }
}

TEST(CanvasQt, AnAmpersandUnderlinesTheNextLetterUnlessNoPrefixIsAsked) {
  auto ecrire = [](const String& ATexte, uint32_t AFlags) {
    return Dessiner(
        [&](TCanvasQt& c) {
          c.SetFont(PoliceArial(-24));
          TRect rect{0, 0, 100, 40};
          c.DrawText(ATexte, rect, AFlags | DT_SINGLELINE);
        },
        100, 40);
  };
  const QImage souligne = ecrire(u"&Oui", 0);
  const QImage simple = ecrire(u"Oui", 0);
  const QImage avecEsperluette = ecrire(u"&Oui", DT_NOPREFIX);
  int32_t largeurO = 0;
  int32_t ascendant = 0;
  // Called for its canvas alone: nothing is drawn and the image is dropped, but the metrics come
  // from the same font as the texts above.
  Dessiner([&](TCanvasQt& c) {
    c.SetFont(PoliceArial(-24));
    largeurO = c.TextWidth(u"O");
    ascendant = QFontMetrics(PoliceQt(c.Font())).ascent();
  });
  // What the ampersand adds is a line under the "O", below the baseline.
  QRect difference;
  for (int y = 0; y < simple.height(); ++y) {
    for (int x = 0; x < simple.width(); ++x) {
      if (souligne.pixel(x, y) != simple.pixel(x, y)) difference |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_FALSE(difference.isEmpty());
  // The text starts at the top of the image, so the ascent is the row where the baseline ends and
  // the underline may begin.
  EXPECT_GE(difference.top(), ascendant);
  EXPECT_LE(difference.right(), largeurO);
  EXPECT_GE(difference.width(), largeurO / 2);
  // With DT_NOPREFIX the ampersand is written, and "&&" writes one.
  EXPECT_GT(BoiteEncre(avecEsperluette).width(), BoiteEncre(simple).width() + largeurO / 4);
  // The doubled ampersand without the flag must give the very image that a single one gives with
  // it.
  EXPECT_EQ(ecrire(u"&&Oui", 0), avecEsperluette);
}

TEST(CanvasQt, EndEllipsisEndsANarrowLineWithAnEllipsisWithinItsRectangle) {
  QImage image = CreerImageEcran(120, 30);
  std::vector<String> lignes;
  {
    // Scoped so that the painting is over before the ink of the image is measured further down.
    TCanvasQtEspion canvas(&image);
    canvas.SetFont(PoliceArial(-14));
    TRect rect{0, 0, 60, 30};
    canvas.DrawText(u"Une ligne bien trop longue pour sa place", rect, DT_SINGLELINE | DT_END_ELLIPSIS);
    ASSERT_EQ(canvas.Lignes.size(), 1U);
    const String& ligne = canvas.Lignes[0];
    // The cut line ends in the single ellipsis character, not in three dots.
    EXPECT_EQ(ligne.back(), kPointsSuspension);
    EXPECT_LE(canvas.TextWidth(ligne), 60);
    // Guards against cutting too early: the line widened by one "e" must exceed 60 less the width
    // of "ee", so less than about three letters of room is wasted.
    EXPECT_GT(canvas.TextWidth(ligne + u"e"), 60 - canvas.TextWidth(u"ee"));
  }
  const QRect encre = BoiteEncre(image);
  ASSERT_FALSE(encre.isEmpty());
  EXPECT_LT(encre.right(), 60);
}

TEST(CanvasQt, AFontOfEightPointsTakesTheHeightOfTheScreenDpi) {
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  EXPECT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), test::DpiAttendu());
  QImage image = CreerImageEcran(4, 4);
  TCanvasQt canvas(&image);
  EXPECT_EQ(canvas.PixelsPerInch(), test::DpiAttendu());
  TFont police;
  police.Name = u"Arial";
  police.SetSize(8);
  canvas.SetFont(police);
  // The height is minus the size in pixels, points times dpi over 72: 8 x 144 / 72 = 16, and at 96
  // dpi 10.67 rounds to 11.
  EXPECT_EQ(canvas.Font().GetHeight(), test::DpiAttendu() == 144 ? -16 : -11);
  EXPECT_EQ(canvas.Font().GetSize(), 8);
  // Liberation Sans draws it, whatever the resolution.
  EXPECT_EQ(QFontInfo(PoliceQt(canvas.Font())).family(), QString("Liberation Sans"));
}

TEST(CanvasQt, SaveDcAndRestoreDcBringBackTheWholeState) {
  const QImage image = Dessiner([](TCanvasQt& c) {
    c.SetClipRect({0, 0, 6, 6});
    c.SetBrush({kRouge, bsSolid});
    EXPECT_EQ(c.SaveDC(), 1);
    c.SetBrush({kBleu, bsSolid});
    c.SetClipRect({0, 0, 2, 2});
    EXPECT_EQ(c.SaveDC(), 2);
    // A negative level counts back from the latest save, so this undoes level 2. The brush was
    // already blue when that state was saved.
    EXPECT_TRUE(c.RestoreDC(-1));
    EXPECT_EQ(c.Brush().Color, kBleu);
    EXPECT_TRUE(c.RestoreDC(1));
    // Restoring level 1 consumed it, so a second attempt finds nothing to restore and must answer
    // false.
    EXPECT_FALSE(c.RestoreDC(1));
    EXPECT_EQ(c.Brush().Color, kRouge);
    EXPECT_EQ(c.ClipRect(), (TRect{0, 0, 6, 6}));
    // Asks for the whole image, but the restored clip stops the fill after pixel 5.
    c.FillRect({0, 0, 12, 12});
  });
  EXPECT_EQ(PixelEn(image, 5, 5), kRouge);
  EXPECT_EQ(PixelEn(image, 6, 6), clWhite);
}

TEST(CanvasQt, DrawsBitmapsAtTheirSizeStretchedTransparentAndBlended) {
  TBitmap bitmap(4, 4, TPixelFormat::pf24bit);
  bitmap.Canvas().SetBrush({kRouge, bsSolid});
  bitmap.Canvas().FillRect({0, 0, 4, 4});
  bitmap.Canvas().SetBrush({clLime, bsSolid});
  // Colours two pixels at the left of the bottom row, so the bottom-left pixel, which decides the
  // transparent colour, differs from the red rest.
  bitmap.Canvas().FillRect({0, 3, 2, 4});
  const QImage tel = Dessiner([&](TCanvasQt& c) { c.Draw(2, 2, bitmap); });
  // The bitmap's pixel (0, 3) drawn from (2, 2) lands at (2, 5).
  EXPECT_EQ(PixelEn(tel, 2, 5), clLime);
  EXPECT_EQ(PixelEn(tel, 5, 2), kRouge);
  EXPECT_EQ(PixelEn(tel, 6, 6), clWhite);
  bitmap.SetTransparent(true);  // the bottom-left pixel's colour
  const QImage transparent = Dessiner([&](TCanvasQt& c) { c.Draw(2, 2, bitmap); });
  EXPECT_EQ(PixelEn(transparent, 2, 5), clWhite);
  EXPECT_EQ(PixelEn(transparent, 3, 3), kRouge);
  bitmap.SetTransparent(false);
  const QImage etire = Dessiner([&](TCanvasQt& c) { c.StretchDraw({0, 0, 8, 8}, bitmap); });
  // Four pixels stretched over eight: the last column is 7, and (8, 8) lies outside.
  EXPECT_EQ(PixelEn(etire, 7, 0), kRouge);
  EXPECT_EQ(PixelEn(etire, 8, 8), clWhite);
  const QImage melange = Dessiner([&](TCanvasQt& c) { c.Draw(0, 0, bitmap, 128); });
  const QColor moitie = melange.pixelColor(1, 1);
  EXPECT_EQ(moitie.red(), 255);
  // An opacity of 128 out of 255 leaves 127 of the white in green, while red is 255 on both sides
  // and does not move.
  EXPECT_NEAR(moitie.green(), 127, 2);
}

TEST(CanvasQt, APathRecordsTheOutlineOfTheTextsWritten) {
  QImage image = CreerImageEcran(60, 40);
  TCanvasQt canvas(&image);
  canvas.SetFont(PoliceArial(-20));
  // From here to EndPath the text goes into the path as an outline and leaves no ink.
  canvas.BeginPath();
  canvas.TextOut(0, 0, u"T");
  canvas.EndPath();
  const std::vector<TPointChemin> points = canvas.PathPoints();
  ASSERT_FALSE(points.empty());
  // An outline has to begin with a move, as there is no earlier point to draw from.
  EXPECT_TRUE(points.front().Deplacement);
  const TSize taille = canvas.TextExtent(u"T");
  for (const TPointChemin& point : points) {
    EXPECT_GE(point.Point.X, 0);
    EXPECT_LE(point.Point.X, taille.cx);
    EXPECT_GE(point.Point.Y, 0);
    EXPECT_LE(point.Point.Y, taille.cy);
  }
  // Ends the painting before the image is read, so the empty box shows that nothing was drawn and
  // not that a drawing was still pending.
  canvas.Terminer();
  EXPECT_TRUE(BoiteEncre(image).isEmpty());
}

}  // namespace
}  // namespace ql::test_CanvasQt
