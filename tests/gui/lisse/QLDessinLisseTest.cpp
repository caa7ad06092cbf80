/*
 * Checks the smooth drawing helpers in two ways: by the calls they make and by the pixels they
 * leave. TEnregistrement gives a recording canvas that lists shapes and path calls, so geometry,
 * pens and colours can be compared exactly. Dessiner runs a drawing on a real canvas over an
 * image, where blended edges are judged by thresholds and flat areas by their exact colour. The
 * helpers take both a graphic context and the canvas it was created from: the canvas supplies the
 * pen and brush, and the tests check in what state it is left.
 */
#include "gui/lisse/QLDessinLisse.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "framework/dessin/CanvasEnregistreur.h"
#include "gui/controles/QLDpi.h"
#include "gui/dessin/Bitmap.h"
#include "gui/dessin/CanvasQt.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLDessinLisse {
namespace {

using TType = TCheminGP::TTypeElement;

// Terminer comes before the return so that the drawing on the image is finished when the caller
// reads its pixels. The image starts white, which the tests use to tell untouched pixels.
QImage Dessiner(int32_t ALargeur, int32_t AHauteur, const std::function<void(TCanvasQt&)>& ADessin) {
  QImage image = CreerImageEcran(ALargeur, AHauteur);
  TCanvasQt canvas(&image);
  ADessin(canvas);
  canvas.Terminer();
  return image;
}

// A recording canvas measuring on a small image.
struct TEnregistrement {
  // The order of the members matters: each one is built from the one before, and C++ initialises
  // them in the order of declaration and destroys them in reverse.
  QImage Image = CreerImageEcran(4, 4);
  TCanvasQt Mesure{&Image};
  TCanvasEnregistreur Canvas{Mesure};
  std::unique_ptr<TGraphiqueGP> Graphique = CreerGraphiqueGDIPlus(Canvas);
};

TEST(QLDessinLisse, ColoursPensBrushesAndRectanglesConvertAsTheContextTakesThem) {
  // An alpha of 0 stands for opaque here: 0 gives 0xFF in the high byte, while 128 gives 0x80. Red
  // moves from the low byte of a TColor to the third one, so (1, 2, 3) becomes 0xFF010203.
  EXPECT_EQ(CouleurGP(clRed, 0), 0xFFFF0000u);
  EXPECT_EQ(CouleurGP(clRed, 128), 0x80FF0000u);
  EXPECT_EQ(CouleurGP(CouleurRgb(1, 2, 3), 0), 0xFF010203u);
  EXPECT_EQ(AlphaARGB(CouleurGP(clBtnFace, 0)), 0xFF);
  // A system colour is resolved to its RGB value first. The expected value is then built by hand:
  // the low byte goes up by 16 bits, the middle one stays and the third comes down.
  EXPECT_EQ(CouleurGP(clBtnFace, 0) & 0xFFFFFF,
            ((CouleurEnRgb(clBtnFace) & 0xFF) << 16) | (CouleurEnRgb(clBtnFace) & 0xFF00) |
                ((CouleurEnRgb(clBtnFace) >> 16) & 0xFF));

  struct TCas {
    TPenStyle Style;
    TStyleTiretGP Attendu;
  };
  // A clear pen and an inside-frame pen convert to a plain line; the clear style is not carried
  // over into the converted pen.
  for (const TCas& cas : {TCas{psSolid, TStyleTiretGP::Plein}, TCas{psDash, TStyleTiretGP::Tiret},
                          TCas{psDot, TStyleTiretGP::Point}, TCas{psDashDot, TStyleTiretGP::TiretPoint},
                          TCas{psDashDotDot, TStyleTiretGP::TiretPointPoint}, TCas{psClear, TStyleTiretGP::Plein},
                          TCas{psInsideFrame, TStyleTiretGP::Plein},
                          TCas{psUserStyle, TStyleTiretGP::Personnalise}}) {
    const TStyloGP stylo = CreerStyloGP({clBlue, 3, cas.Style});
    EXPECT_EQ(stylo.Style, cas.Attendu);
    EXPECT_EQ(stylo.Largeur, 3);
    EXPECT_EQ(stylo.Couleur, 0xFF0000FFu);
  }

  TEnregistrement e;
  e.Canvas.SetPen({clBlue, 2, psSolid});
  e.Canvas.SetBrush({clLime, bsSolid});
  // Without a hatch the third value is opaque black. With hatch 21 it is the pen's blue, opaque
  // although the brush colour has alpha 100, that is 0x64.
  EXPECT_EQ(CreerPinceauGP(e.Canvas, HachureUnie, 100), (TPinceauGP{0x6400FF00, -1, 0xFF000000}));
  EXPECT_EQ(CreerPinceauGP(e.Canvas, 21, 100), (TPinceauGP{0x6400FF00, 21, 0xFF0000FF}));

  const TRect r{10, 20, 30, 50};
  // The floating rectangle holds a width and a height where TRect holds a right and a bottom: 30 -
  // 10 = 20 and 50 - 20 = 30.
  EXPECT_EQ(RectangleGP(r), (TRectGP{10, 20, 20, 30}));
  EXPECT_EQ(RectangleDepuisGP(RectangleGP(r)), r);
  // The inset is half the pen's width rounded up, taken off on each side. With a pen of 3 it is 2,
  // so the rectangle becomes 12, 22, 16, 26.
  for (const auto& [largeur, retrait] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 2}, std::pair{4, 2}}) {
    e.Canvas.SetPen({clBlue, largeur, psSolid});
    EXPECT_EQ(RectangleGPInterieur(e.Canvas, r),
              (TRectGP{10.0f + retrait, 20.0f + retrait, 20.0f - 2 * retrait, 30.0f - 2 * retrait}))
        << largeur;
  }
}

TEST(QLDessinLisse, TheContextIsSetUpForSmoothDrawingWithTheHalfPixelOffset) {
  TEnregistrement e;
  ASSERT_NE(e.Graphique, nullptr);
  EXPECT_EQ(e.Graphique->SmoothingMode(), 5);
  EXPECT_EQ(e.Graphique->CompositingQuality(), 2);
  EXPECT_EQ(e.Graphique->PixelOffsetMode(), 4);
  // Lines and rectangles draw at the default offset, then it comes back.
  e.Canvas.SetPen({clBlack, 1, psSolid});
  DessinerLigneGP(*e.Graphique, e.Canvas, {0, 0}, {5, 0});
  DessinerRectangleGP(*e.Graphique, e.Canvas, {0, 0, 10, 10}, 0);
  EXPECT_EQ(e.Graphique->PixelOffsetMode(), 4);
  // A reference to the recorder's own list, so it also shows calls made further down. The line
  // gives one call and the rectangle two, its fill and its outline.
  const auto& appels = e.Canvas.AppelsGraphiques();
  ASSERT_EQ(appels.size(), 3u);
  for (const auto& appel : appels) EXPECT_EQ(appel.DecalagePixel, 0);
  // Fill over the whole rectangle, outline inside it.
  EXPECT_EQ(appels[1].Chemin.Elements()[0].Rect, (TRectGP{0, 0, 10, 10}));
  // A pen one pixel wide insets the outline by 1 on each side, so 10 by 10 becomes 8 by 8 at (1,
  // 1).
  EXPECT_EQ(appels[2].Chemin.Elements()[0].Rect, (TRectGP{1, 1, 8, 8}));
  // A clear brush fills nothing; a canvas without a context draws nothing.
  e.Canvas.SetBrush({clWhite, bsClear});
  RemplirEllipseGP(*e.Graphique, e.Canvas, {0, 0, 4, 4}, 0);
  const TPoint triangle[] = {{0, 0}, {4, 0}, {2, 3}};
  RemplirPolygoneGP(*e.Graphique, e.Canvas, triangle, 0);
  RemplirSecteurGP(*e.Graphique, e.Canvas, {0, 0, 4, 4}, 0, 90, 0);
  // The count is still three: none of the fills with a clear brush has reached the context.
  EXPECT_EQ(appels.size(), 3u);
}

TEST(QLDessinLisse, ARoundedRectangleWithAPenOfWidthThreeDrawsFiveOnePixelRingsSteppingInwards) {
  TEnregistrement e;
  e.Canvas.SetPen({clNavy, 3, psSolid});
  e.Canvas.SetBrush({clYellow, bsSolid});
  // One fill and 2 × 3 - 1 = 5 rings make the six calls counted below. The fill comes first, so
  // ring i is call i + 1.
  DessinerRectangleArrondi(e.Canvas, {0, 0, 60, 40}, 0, 10);
  const auto& appels = e.Canvas.AppelsGraphiques();
  ASSERT_EQ(appels.size(), 6u);
  EXPECT_TRUE(appels[0].Remplissage);
  // Each ring's first arc: its corner box.
  const float d = static_cast<float>(ConvertirDPI(10));
  // The rings step inwards by turns, first in x and then in y, and end 2 pixels in on both axes.
  // The corner box keeps its size d, which follows the dpi.
  const TRectGP coins[] = {{0, 0, d, d}, {1, 0, d, d}, {1, 1, d, d}, {2, 1, d, d}, {2, 2, d, d}};
  for (size_t i = 0; i < 5; ++i) {
    const auto& appel = appels[i + 1];
    EXPECT_FALSE(appel.Remplissage);
    EXPECT_EQ(appel.Stylo.Largeur, 1);
    EXPECT_EQ(appel.Stylo.Couleur, CouleurGP(clNavy, 0));
    EXPECT_EQ(appel.Chemin.Elements()[0].Rect, coins[i]) << i;
  }
  // Seen: a navy band across the left border, yellow inside.
  const QImage image = Dessiner(60, 40, [](TCanvasQt& C) {
    C.SetPen({clNavy, 3, psSolid});
    C.SetBrush({clYellow, bsSolid});
    DessinerRectangleArrondi(C, {0, 0, 60, 40}, 0, 10);
  });
  // The rings blend where they overlap half pixels: navy within a few steps.
  for (const QColor bord : {image.pixelColor(1, 20), image.pixelColor(30, 1)}) {
    // Navy has a blue of 128 and no red or green, while yellow and white are both strong in red
    // and green, so these bounds tell the border from its neighbours.
    EXPECT_GT(bord.blue(), 100);
    EXPECT_LT(bord.red(), 40);
    EXPECT_LT(bord.green(), 40);
  }
  EXPECT_EQ(test::PixelEn(image, 30, 20), clYellow);
  // The corner pixel lies outside the rounding and keeps the white of the fresh image.
  EXPECT_EQ(test::PixelEn(image, 0, 0), clWhite);
}

TEST(QLDessinLisse, ASixteenPixelCheckBoxDrawsItsMarkTwoWideThroughTheThreePointsAndAGreyedOneOnlyItsHatch) {
  const TRect r{10, 10, 26, 26};
  TEnregistrement e;
  TypeEtatDessinCaseACocher etat;
  etat.Coche = true;
  etat.Actif = true;
  // The rectangle given is 30 wide and 16 high. The box keeps its left and top and takes the
  // smaller side, which gives r.
  DessinerCaseACocher(*e.Graphique, e.Canvas, {10, 10, 40, 26}, etat);
  ASSERT_EQ(e.Canvas.Formes().size(), 1u);
  EXPECT_EQ(e.Canvas.Formes()[0].Rect, r);  // made square
  EXPECT_EQ(e.Canvas.Formes()[0].Brush.Color, clWhite);
  EXPECT_EQ(e.Canvas.Formes()[0].Pen.Color, CouleurRgb(0xB0, 0xB0, 0xB0));
  ASSERT_EQ(e.Canvas.AppelsGraphiques().size(), 1u);
  const auto& marque = e.Canvas.AppelsGraphiques()[0];
  EXPECT_EQ(marque.Stylo.Largeur, 2);
  EXPECT_EQ(marque.Stylo.Couleur, CouleurGP(clBlack, 0));
  EXPECT_EQ(marque.Chemin.Elements()[0].Points,
            (std::vector<TPointGP>{{13, 18}, {16, 22}, {23, 13}}));  // (L+3, B-8), (L+6, B-4), (R-3, T+3)

  etat.Grise = true;
  // A fresh recorder, so the count of calls below starts from nothing and the single call must be
  // the hatch, with no mark beside it.
  TEnregistrement g;
  DessinerCaseACocher(*g.Graphique, g.Canvas, r, etat);
  ASSERT_EQ(g.Canvas.AppelsGraphiques().size(), 1u);
  const auto& hachure = g.Canvas.AppelsGraphiques()[0];
  EXPECT_TRUE(hachure.Remplissage);
  EXPECT_EQ(hachure.Pinceau.Hachure, 21);
  // The hatch starts 2 pixels inside the frame and is 11 wide, so it covers 12 to 22, the range
  // the pixel loops below run over.
  EXPECT_EQ(hachure.Chemin.Elements()[0].Rect, (TRectGP{12, 12, 11, 11}));

  // Seen: the mark in black through its middle point, the hatch in the
  // frame's grey and no black at all.
  etat.Grise = false;
  // The lambda holds the state by reference, so it draws with the value of Grise set just before.
  const QImage coche = Dessiner(40, 40, [&](TCanvasQt& C) { DessinerCaseACocher(*CreerGraphiqueGDIPlus(C), C, r, etat); });
  // One pixel above the mark's lowest point (16, 22), where the two strokes meet and cover the
  // pixel well enough to be dark.
  EXPECT_LT(qGray(coche.pixel(16, 21)), 60);
  EXPECT_EQ(test::PixelEn(coche, 10, 10), CouleurRgb(0xB0, 0xB0, 0xB0));
  etat.Grise = true;
  const QImage grise = Dessiner(40, 40, [&](TCanvasQt& C) { DessinerCaseACocher(*CreerGraphiqueGDIPlus(C), C, r, etat); });
  // The hatch leaves gaps, so the test counts the pixels in the exact frame colour and asks for
  // more than 10 of the 121.
  int grisCadre = 0;
  for (int x = 12; x < 23; ++x) {
    for (int y = 12; y < 23; ++y) {
      EXPECT_GT(qGray(grise.pixel(x, y)), 100) << x << ", " << y;
      grisCadre += test::PixelEn(grise, x, y) == CouleurRgb(0xB0, 0xB0, 0xB0);
    }
  }
  EXPECT_GT(grisCadre, 10);
}

TEST(QLDessinLisse, CheckBoxColoursByState) {
  struct TCas {
    bool Actif, Survole, Radio, Grise;
    TColor Cadre, Marque, Fond;
  };
  const TColor accent = CouleurRgb(0x01, 0x75, 0xE4);
  const TColor n2 = CouleursNeutres[2];
  const TColor n5 = CouleursNeutres[5];
  const TColor n7 = CouleursNeutres[7];
  const TColor gris99 = CouleurRgb(0x99, 0x99, 0x99);
  const TColor grisB0 = CouleurRgb(0xB0, 0xB0, 0xB0);
  // Hovering gives the accent frame to an enabled box only: the disabled row with Survole set
  // still has n5. At rest an enabled radio button has a darker-ranked neutral, n7, where a check
  // box has B0 grey. Greying changes the mark alone, to 99 grey when enabled and to n5 when
  // disabled.
  for (const TCas& cas : {
           TCas{true, true, false, false, accent, clBlack, clWhite},
           TCas{true, true, true, true, accent, gris99, clWhite},
           TCas{true, false, true, false, n7, clBlack, clWhite},
           TCas{true, false, false, false, grisB0, clBlack, clWhite},
           TCas{true, false, false, true, grisB0, gris99, clWhite},
           TCas{false, true, true, false, n5, n7, n2},
           TCas{false, false, false, true, n5, n5, n2},
       }) {
    TypeEtatDessinCaseACocher etat;
    etat.Actif = cas.Actif;
    etat.Survole = cas.Survole;
    etat.Radio = cas.Radio;
    etat.Grise = cas.Grise;
    TColor cadre = 0;
    TColor marque = 0;
    TColor fond = 0;
    CouleursCaseACocher(etat, cadre, marque, fond);
    EXPECT_EQ(cadre, cas.Cadre) << cas.Actif << cas.Survole << cas.Radio << cas.Grise;
    EXPECT_EQ(marque, cas.Marque) << cas.Actif << cas.Survole << cas.Radio << cas.Grise;
    EXPECT_EQ(fond, cas.Fond) << cas.Actif << cas.Survole << cas.Radio << cas.Grise;
  }
}

TEST(QLDessinLisse, RadioButtonSwitchAndPlusInACircle) {
  TypeEtatDessinCaseACocher etat;
  etat.Actif = true;
  etat.Coche = true;
  const QImage image = Dessiner(120, 40, [&](TCanvasQt& C) {
    auto g = CreerGraphiqueGDIPlus(C);
    C.SetPen({clRed, 1, psSolid});
    DessinerBoutonRadio(*g, C, {0, 0, 20, 20}, etat);
    // The pen stays as the radio button set it.
    EXPECT_EQ(C.Pen().Width, 2);
    EXPECT_EQ(C.Pen().Color, CouleursNeutres[7]);
    DessinerInterrupteur(*g, C, {30, 0, 70, 20}, etat, 1);
    // A pen unlike the one the plus uses, so that a width of 1 afterwards shows that the plus set
    // its own and left it there.
    C.SetPen({clRed, 5, psSolid});
    // A side of 21 is odd, so the circle has a true centre pixel, (90, 10), where both bars cross.
    DessinerPlusCercle(*g, C, clGreen, {80, 0, 101, 21});
    EXPECT_EQ(C.Pen().Width, 1);
  });
  // The radio's mark in black at the centre, its ring grey, white between.
  EXPECT_EQ(test::PixelEn(image, 10, 10), clBlack);
  // Four pixels down lies between the ring at the edge and the mark in the middle.
  EXPECT_EQ(test::PixelEn(image, 10, 4), clWhite);
  EXPECT_LT(qGray(image.pixel(10, 1)), 200);
  // Switched on: the knob at the right, white at the left.
  EXPECT_EQ(test::PixelEn(image, 60, 10), clBlack);
  // The switch is 40 wide and 20 high from x = 30, so its two round ends are centred at 40 and 60.
  EXPECT_EQ(test::PixelEn(image, 40, 10), clWhite);
  // The plus: both bars through the centre, the ring around.
  EXPECT_EQ(test::PixelEn(image, 90, 10), clGreen);
  EXPECT_EQ(test::PixelEn(image, 85, 10), clGreen);
  EXPECT_EQ(test::PixelEn(image, 90, 5), clGreen);
  // Off both bars and still inside the ring, so the circle must be left unfilled.
  EXPECT_EQ(test::PixelEn(image, 86, 6), clWhite);
}

TEST(QLDessinLisse, PillsTabsAndTheirCanvasStateLeftAsItWas) {
  const QImage image = Dessiner(100, 60, [](TCanvasQt& C) {
    // With a clear pen the pixels checked below come from the fills alone.
    C.SetPen({clBlack, 1, psClear});
    C.SetBrush({clBlue, bsSolid});
    DessinerPilule(C, {0, 0, 60, 20}, 0);
    C.SetBrush({clRed, bsSolid});
    DessinerOngletArrondi(C, {0, 30, 40, 60}, 0, 8, 0);
    C.SetBrush({clWhite, bsClear});
    DessinerPilule(C, {70, 0, 100, 20}, 0);  // nothing with both clear
  });
  EXPECT_EQ(test::PixelEn(image, 30, 10), clBlue);
  EXPECT_EQ(test::PixelEn(image, 1, 1), clWhite);   // the rounded end
  EXPECT_EQ(test::PixelEn(image, 58, 18), clWhite);
  EXPECT_EQ(test::PixelEn(image, 0, 30), clWhite);  // a rounded top corner of the tab
  EXPECT_EQ(test::PixelEn(image, 1, 58), clRed);    // its square bottom corner
  EXPECT_EQ(test::PixelEn(image, 20, 45), clRed);

  // Each wrapper leaves pen, brush, font and clip as it found them.
  QImage cible = CreerImageEcran(80, 40);
  TCanvasQt C(&cible);
  // Pen, brush, font and clip get values that are unlikely to match what a helper sets for itself,
  // so one that forgets to restore them is noticed.
  const TPen plume{clMaroon, 3, psDash};
  const TBrush brosse{clTeal, bsSolid};
  TFont police;
  police.Name = u"Arial";
  police.SetHeight(-13);
  C.SetPen(plume);
  C.SetBrush(brosse);
  C.SetFont(police);
  // Read back from the canvas, which may hold the font in another form than the one it was given.
  const TFont policeCanvas = C.Font();
  C.SetClipRect({1, 2, 70, 38});
  auto g = CreerGraphiqueGDIPlus(C);
  const TPoint points[] = {{0, 0}, {10, 10}, {20, 0}};
  TypeEtatDessinCaseACocher etat;
  etat.Coche = true;
  // The radio button and the plus in a circle are absent from the list: they leave their own pen
  // on the canvas, as the test before this one checks.
  const std::vector<std::function<void()>> appels = {
      [&] { DessinerLignesGP(*g, C, points); },
      [&] { RemplirPolygoneGP(*g, C, points, 0); },
      [&] { RemplirSecteurGP(*g, C, {0, 0, 20, 20}, 0, 90, 0); },
      [&] { DessinerArcGP(*g, C, {0, 0, 20, 20}, 0, 90); },
      [&] { DessinerSecteurGP(*g, C, {0, 0, 20, 20}, 0, 90); },
      [&] { RemplirEllipseGP(*g, C, {0, 0, 20, 20}, 0); },
      [&] { DessinerEllipseGP(*g, C, {0, 0, 20, 20}); },
      [&] { DessinerLigneGP(*g, C, {0, 0}, {20, 20}); },
      [&] { DessinerRectangleGP(*g, C, {0, 0, 20, 20}, 0); },
      [&] { DessinerPilule(C, {0, 0, 40, 20}, 0); },
      [&] { DessinerOngletArrondi(C, {0, 0, 40, 20}, 1, 5, 0); },
      [&] { DessinerRectangleArrondi(C, {0, 0, 40, 20}, 0, 5); },
      [&] { DessinerCaseACocher(*g, C, {0, 0, 16, 16}, etat); },
      [&] { DessinerInterrupteur(*g, C, {0, 0, 40, 20}, etat, 1); },
      [&] { (void)DessinerEtiquetteFleche(*g, C, {0, 20}, 0, u"12", 0, clRed, clBlack); },
      [&] { DessinerBoutonPilule(*g, C, {0, 0, 60, 20}, u"Ok", nullptr, 0); },
      [&] { DessinerTroisPoints(C, {0, 0, 40, 20}, 4, clNone); },
  };
  // The state is not set again between calls, so a helper that spoils it makes the following ones
  // fail too. The lowest index reported is the one to look at.
  for (size_t i = 0; i < appels.size(); ++i) {
    appels[i]();
    EXPECT_EQ(C.Pen(), plume) << i;
    EXPECT_EQ(C.Brush(), brosse) << i;
    EXPECT_EQ(C.Font(), policeCanvas) << i;
    EXPECT_EQ(C.ClipRect(), (TRect{1, 2, 70, 38})) << i;
  }
}

TEST(QLDessinLisse, APointedLabelIsNeverShortenedWithoutAMaximumAndThePillButtonOfSideTwoDrawsNothing) {
  QImage image = CreerImageEcran(200, 40);
  TCanvasQt C(&image);
  TFont police;
  police.Name = u"Arial";
  police.SetHeight(-12);
  C.SetFont(police);
  auto g = CreerGraphiqueGDIPlus(C);
  const String texte = u"Une étiquette assez longue";
  const TSize etendue = C.TextExtent(texte);
  // The height of the label as the drawing works it out: 1.2 times the text's, cut to a whole
  // number and made odd so that there is a middle row. A text 14 high gives 16.8, then 16, then
  // 17.
  int32_t h = static_cast<int32_t>(etendue.cy * 1.2);
  if (h % 2 == 0) ++h;
  C.SetPen({clBlack, 1, psSolid});
  const TRect libre = DessinerEtiquetteFleche(*g, C, {5, 20}, 0, texte, 0, clYellow, clBlack);
  // The inset of a one-pixel pen on each side.
  EXPECT_EQ(libre.Right - libre.Left, etendue.cx + 2 * h - 2 - 2);
  EXPECT_EQ(libre.Left, 6);
  // Side 1 puts the anchor at the right, so the label ends one pixel before 190. The maximum of 50
  // loses the same pixel on each side, which leaves 48.
  const TRect borne = DessinerEtiquetteFleche(*g, C, {190, 20}, 50, texte, 1, clYellow, clBlack);
  EXPECT_EQ(borne.Right - borne.Left, 48);
  EXPECT_EQ(borne.Right, 189);
  C.Terminer();
  // Filled between its point and the text; nothing left of the anchor.
  EXPECT_EQ(test::PixelEn(image, libre.Left + h / 2, 20), clYellow);
  EXPECT_EQ(test::PixelEn(image, 3, 20), clWhite);
  // The text is written inside.
  int sombres = 0;
  for (int x = libre.Left; x < libre.Right; ++x) sombres += qGray(image.pixel(x, 20)) < 100;
  EXPECT_GT(sombres, 5);

  // A text, a picture and a red brush are all given, so a single coloured pixel would show that
  // side 2 draws something.
  const QImage vide = Dessiner(80, 30, [](TCanvasQt& C2) {
    C2.SetBrush({clRed, bsSolid});
    TBitmap image2;
    image2.SetSize(10, 10);
    DessinerBoutonPilule(*CreerGraphiqueGDIPlus(C2), C2, {0, 0, 80, 30}, u"Texte", &image2, 2);
  });
  for (int x = 0; x < 80; ++x) {
    for (int y = 0; y < 30; ++y) ASSERT_EQ(test::PixelEn(vide, x, y), clWhite) << x << ", " << y;
  }
  const QImage bouton = Dessiner(80, 30, [](TCanvasQt& C2) {
    C2.SetBrush({clRed, bsSolid});
    C2.SetPen({clBlack, 1, psClear});
    DessinerBoutonPilule(*CreerGraphiqueGDIPlus(C2), C2, {0, 0, 80, 30}, u"", nullptr, 0);
  });
  // With no text and no picture the centre shows the bare fill, and the corner stays outside the
  // rounded end.
  EXPECT_EQ(test::PixelEn(bouton, 40, 15), clRed);
  EXPECT_EQ(test::PixelEn(bouton, 1, 1), clWhite);
}

TEST(QLDessinLisse, TheThreeDotsAreCentredWithAGapOfAThirdOfTheirSize) {
  TEnregistrement e;
  DessinerTroisPoints(e.Canvas, {10, 0, 60, 20}, 6, clNone);
  const auto& appels = e.Canvas.AppelsGraphiques();
  ASSERT_EQ(appels.size(), 3u);
  // gap 2: 3 × 6 + 2 × 2 = 22 in 50, the first at 10 + 14.
  const float xs[] = {24, 32, 40};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(appels[i].Chemin.Elements()[0].Rect, (TRectGP{xs[i], 7, 6, 6})) << i;
    // clNone asks for the text colour in place of a colour of the caller's.
    EXPECT_EQ(appels[i].Pinceau.Couleur, CouleurGP(GetCouleurTexte(true), 0));
  }
  TEnregistrement p;
  // A third of 2 is less than a pixel, yet the dots must not touch: the gap comes out as 1.
  DessinerTroisPoints(p.Canvas, {0, 0, 20, 10}, 2, clRed);
  ASSERT_EQ(p.Canvas.AppelsGraphiques().size(), 3u);
  // gap 1: the first at (20 - 6 - 2) / 2 = 6, the next 1 + 2 further.
  EXPECT_EQ(p.Canvas.AppelsGraphiques()[1].Chemin.Elements()[0].Rect.X, 9);
}

}  // namespace
}  // namespace ql::test_QLDessinLisse
