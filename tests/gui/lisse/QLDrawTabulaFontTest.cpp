/*
 * Checks how glyphs of the icon font are drawn, with their marks, overlays, outlines and badges,
 * and how the control that shows one behaves. Tables hold the codes and colours expected; the
 * recording canvas shows which texts and shapes were drawn, in what order and font; pixel counts
 * show that ink reached a real image. Both canvases start from the same black Arial font, which
 * the drawing functions must put back after using their own. The theme is an option of the whole
 * process, so TTheme changes it for a scope. The last test compares a complete glyph with a
 * reference picture.
 */
#include "gui/lisse/QLDrawTabulaFont.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>

#include "framework/dessin/CanvasEnregistreur.h"
#include "framework/dessin/QLTabulaFontCodes.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "gui/controles/QLDpi.h"
#include "gui/dessin/CanvasQt.h"
#include "gui/dessin/PoliceTabula.h"
#include "gui/lisse/QLTabulaFontImage.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/commun/NomValeurEnumeree.h"
#include "tests/gui/EnvironnementGui.h"
#include "tests/gui/ImageDoree.h"

namespace ql::test_QLDrawTabulaFont {
namespace {

constexpr TColor N(size_t ANuance) { return CouleursNeutres[ANuance]; }
// The glyph that the colour tests put under their marks; they look at the mark's colour, so which
// glyph it is does not matter there.
constexpr char16_t kGlypheEssai = 0xF188;

// The theme for the scope.
struct TTheme {
  // FAvant has its initialiser at its declaration, which runs before this body, so it holds the
  // old value when the option is overwritten. Give the object a name: an unnamed one would restore
  // the theme at the end of its own statement.
  explicit TTheme(bool ASombre) { OptionsLibrairies().GestionThemesVCL.ModeSombre = ASombre; }
  ~TTheme() { OptionsLibrairies().GestionThemesVCL.ModeSombre = FAvant; }
  bool FAvant = OptionsLibrairies().GestionThemesVCL.ModeSombre;
};

// A negative height asks for the height of the characters, not of the whole line cell. The name,
// size and colour are fixed so that results do not hang on a default font.
TFont PoliceNoire() {
  TFont police;
  police.Name = u"Arial";
  police.SetHeight(-11);
  police.Color = clBlack;
  return police;
}

// The font is set before the drawing runs, and the canvas is ended before the image is handed back
// for its pixels to be read.
QImage Dessiner(int32_t ALargeur, int32_t AHauteur, const std::function<void(TCanvasQt&)>& ADessin) {
  QImage image = CreerImageEcran(ALargeur, AHauteur);
  TCanvasQt canvas(&image);
  canvas.SetFont(PoliceNoire());
  ADessin(canvas);
  canvas.Terminer();
  return image;
}

// Each of the first three members is built from the one before, so their order must stay. Initiale
// is read back from the canvas after SetFont, because comparing with the font as it was given
// could fail on a canvas that adapts it.
struct TEnregistrement {
  QImage Image = CreerImageEcran(4, 4);
  TCanvasQt Mesure{&Image};
  TCanvasEnregistreur Canvas{Mesure};
  TFont Initiale;  // the font as the canvas holds it, at its pixels per inch
  TEnregistrement() {
    Canvas.SetFont(PoliceNoire());
    Initiale = Canvas.Font();
  }
};

TEST(QLDrawTabulaFont, TheFiftySevenMarksWithTheirCodesFillModesAndForcedColours) {
  struct TCas {
    TypeTabulaFontSuperposition Marque;
    char16_t Code;
    TypeTabulaFillMode Remplissage;
    TypeTabulaFontColor Forcee;
  };
  // A mark's background kind is the shape or outline that sets it off from the glyph beneath, and
  // a forced colour other than fcNone wins over the caller's. The four marks with a forced colour
  // of a check or a cross are also outlined.
  const TCas cas[] = {
      {fsNone, 0, fmDetoure, fcNone},           {fsCheckNone, 0xE98A, fmDetoure, fcRed},
      {fsCheckPartial, 0xF00C, fmDetoure, fcGrayed}, {fsCheckAll, 0xF00C, fmDetoure, fcGreen},
      {fsDelete, 0xF00D, fmDetoure, fcRed},     {fsLock, 0xF023, fmEllipse, fcNone},
      {fsUnlock, 0xF09C, fmEllipse, fcNone},    {fsAsterisk, 0xF069, fmEllipse, fcNone},
      {fsQuestion, 0xF128, fmRect, fcNone},     {fsExclamation, 0xF12A, fmRect, fcNone},
      {fsExclamationRond, 0xF06A, fmEllipse, fcNone}, {fsInformation, 0xE99C, fmRect, fcNone},
      {fsMail, 0xF1FA, fmEllipse, fcNone},      {fsPJ, 0xE974, fmEllipse, fcNone},
      {fsIndividu, 0xF007, fmEllipse, fcNone},  {fsNet, 0xE9B8, fmEllipse, fcNone},
      {fsPastille, 0xE9AC, fmEllipse, fcNone},  {fsNePasDeranger, 0xE9C2, fmEllipse, fcNone},
      {fsCircle, 0xE9B7, fmEllipse, fcNone},    {fsAjouter, 0xF067, fmEllipse, fcNone},
      {fsLien, 0xE9ED, fmEllipse, fcNone},      {fsEtoile, 0xF005, fmEllipse, fcNone},
      {fsRepeat, 0xF01E, fmEllipse, fcNone},    {fsRefresh, 0xF021, fmEllipse, fcNone},
      {fsResizeV, 0xF07D, fmEllipse, fcNone},   {fsResizeH, 0xF07E, fmEllipse, fcNone},
      {fsArrowLeft, 0xF060, fmEllipse, fcNone}, {fsArrowRight, 0xF061, fmEllipse, fcNone},
      {fsArrowUp, 0xF062, fmEllipse, fcNone},   {fsArrowDown, 0xF063, fmEllipse, fcNone},
      {fsConfig, 0xE9F8, fmEllipse, fcNone},    {fsVS, 0xE916, fmRect, fcRed},
      {fsHeure, 0xF017, fmEllipse, fcNone},     {fsParam, 0xF013, fmEllipse, fcNone},
      {fsAbsent, 0xE935, fmEllipse, fcNone},    {fsEntreprise, 0xE928, fmRect, fcNone},
      {fsReply, 0xF112, fmEllipse, fcNone},     {fsEditer, 0xF040, fmRect, fcNone},
      {fsLoupe, 0xF002, fmEllipse, fcNone},     {fsEleve, 0xE927, fmEllipse, fcNone},
      {fsSablier, 0xE975, fmDetoure, fcNone},   {fsAlternance, 0xEA14, fmRect, fcNone},
      {fsPourCent, 0xEA0F, fmEllipse, fcNone},  {fsListe, 0xF03A, fmRect, fcNone},
      {fsCloche, 0xF0A2, fmEllipse, fcNone},    {fsLaurier, 0xEA08, fmEllipse, fcNone},
      {fsPremierSecours, 0xF0FA, fmRect, fcNone}, {fsSensInterdit, 0xE945, fmEllipse, fcNone},
      {fsFicheTVide, 0xEA17, fmRect, fcNone},   {fsFicheTPleine, 0xE9D0, fmRect, fcNone},
      {fsMegaphone, 0xF0A1, fmEllipse, fcNone}, {fsJeuExterieur, 0xF1E3, fmEllipse, fcNone},
      {fsBulleVide, 0xEA1F, fmEllipse, fcNone}, {fsDeploye, 0xE96C, fmEllipse, fcNone},
      {fsReploye, 0xE9AA, fmEllipse, fcNone},   {fsPartage, 0xE970, fmEllipse, fcNone},
      {fsOeil, 0xF06E, fmEllipse, fcNone},
  };
  // Counts the rows of this table, not the values of the enumeration: a mark added to the
  // enumeration needs its row and a new number here.
  ASSERT_EQ(std::size(cas), 57u);
  // The font's own table of glyphs, searched for each mark so that a code with no drawing behind
  // it is found here. fsNone has code 0 and is left out of the search.
  const std::span<const TGlypheTabulaFont> glyphes = GlyphesTabulaFont();
  for (const TCas& c : cas) {
    const TMarqueTabulaFont& marque = MarqueTabulaFont(c.Marque);
    EXPECT_EQ(marque.Code, c.Code) << test::NomValeur(c.Marque);
    EXPECT_EQ(marque.Remplissage, c.Remplissage) << test::NomValeur(c.Marque);
    EXPECT_EQ(marque.CouleurForcee, c.Forcee) << test::NomValeur(c.Marque);
    // Every mark's character is a glyph of the font.
    if (c.Code != 0) {
      EXPECT_TRUE(std::any_of(glyphes.begin(), glyphes.end(), [&](const auto& G) { return G.Code == c.Code; }))
          << test::NomValeur(c.Marque);
    }
  }
}

TEST(QLDrawTabulaFont, MarkColoursForcedGivenOrByDefault) {
  const TTheme clair(false);
  // Completes a mark and gives the colour settled for it, with teal as the glyph's base colour so
  // that a colour taken from the glyph is easy to tell.
  auto couleur = [](TypeTabulaFontSuperposition AMarque, TypeTabulaFontColor ACouleur,
                    TypeTabulaFontState AEtat = efsNormal) {
    TypeInfoChar info = TypeInfoChar::CreateFull(kGlypheEssai, AMarque, taAlignTop, ACouleur, AEtat);
    return CompleterSuperposition(info, clTeal).SuperposTColor;
  };
  // The check mark forces green, so the blue asked for is ignored. The lock forces nothing: it
  // takes the blue when given one, and red when given none.
  EXPECT_EQ(couleur(fsCheckAll, fcBlue), GetCouleurVerte(false));
  EXPECT_EQ(couleur(fsLock, fcNone), GetCouleurRouge(false));
  EXPECT_EQ(couleur(fsLock, fcBlue), GetCouleurBleue(false));
  EXPECT_EQ(couleur(fsNePasDeranger, fcNone), GetCouleurRouge(false));
  EXPECT_EQ(couleur(fsMail, fcNone), N(8));
  // fcBaseColor takes the glyph's own colour, but a disabled state comes before it and gives the
  // disabled grey.
  EXPECT_EQ(couleur(fsMail, fcBaseColor), clTeal);
  EXPECT_EQ(couleur(fsMail, fcBaseColor, efsDisabled), N(5));
  // A forced colour counts as coloured even when the caller gives none; a mark with neither a
  // forced nor a given colour does not.
  EXPECT_TRUE(SuperpositionColoree(TypeInfoChar::CreateFull(kGlypheEssai, fsCheckAll, taAlignTop, fcNone, efsNormal)));
  EXPECT_TRUE(SuperpositionColoree(TypeInfoChar::CreateFull(kGlypheEssai, fsMail, taAlignTop, fcBlue, efsNormal)));
  EXPECT_FALSE(SuperpositionColoree(TypeInfoChar::CreateFull(kGlypheEssai, fsMail, taAlignTop, fcNone, efsNormal)));
  // One glyph anywhere in the text is enough. U+E000 lies in the private use range as well, but it
  // is no glyph of the font, so the range alone does not decide.
  EXPECT_TRUE(ContientGlypheTabulaFont(u"a\uF188"));
  EXPECT_FALSE(ContientGlypheTabulaFont(u"abc\uE000"));
}

TEST(QLDrawTabulaFont, FontColoursNormalPaleAndDisabledInBothThemes) {
  struct TCas {
    TypeTabulaFontColor Couleur;
    TColor Normale, Pale;
  };
  // Each colour has two shades. The pale one serves for the pressed state in both themes and for
  // the normal state in the dark one: fcRed is DC001E on light, F58B91 on dark.
  const TCas cas[] = {
      {fcRed, CouleurRgb(0xDC, 0x00, 0x1E), CouleurRgb(0xF5, 0x8B, 0x91)},
      {fcGreen, CouleurRgb(0x00, 0x80, 0x00), CouleurRgb(0xC0, 0xDC, 0xC0)},
      {fcBlue, CouleurRgb(0x00, 0x00, 0xFF), CouleurRgb(0x87, 0xCE, 0xFA)},
      {fcLightBlue, CouleurRgb(0x0E, 0x78, 0xD5), CouleurRgb(0xAD, 0xD8, 0xE6)},
      {fcOrange, CouleurRgb(0xFF, 0xA5, 0x00), CouleurRgb(0xFF, 0x7F, 0x50)},
      {fcGrayed, N(7), N(4)},
  };
  for (const bool sombre : {false, true}) {
    // Made inside the loop, so each pass puts the theme back before the next one sets its own.
    const TTheme theme(sombre);
    for (const TCas& c : cas) {
      EXPECT_EQ(CouleurTabulaFont(c.Couleur, efsNormal), sombre ? c.Pale : c.Normale) << test::NomValeur(c.Couleur);
      EXPECT_EQ(CouleurTabulaFont(c.Couleur, efsDown), c.Pale) << test::NomValeur(c.Couleur);
      EXPECT_EQ(CouleurTabulaFont(c.Couleur, efsDisabled), sombre ? N(7) : N(5)) << test::NomValeur(c.Couleur);
    }
    // White and black name a role against the background and change places in the dark theme.
    EXPECT_EQ(CouleurTabulaFont(fcWhite, efsNormal), sombre ? clBlack : clWhite);
    EXPECT_EQ(CouleurTabulaFont(fcBlack, efsDown), sombre ? clWhite : clBlack);
    EXPECT_EQ(CouleurTabulaFont(fcNone, efsNormal), sombre ? clWhite : N(8));
    EXPECT_EQ(CouleurTabulaFont(fcBaseColor, efsNormal), sombre ? clWhite : N(8));
    // With no colour given, the pressed state is the opposite of the normal one: white on a light
    // theme, black on a dark one.
    EXPECT_EQ(CouleurTabulaFont(fcNone, efsDown), sombre ? clBlack : clWhite);
    EXPECT_EQ(CouleurTabulaFont(fcNone, efsDisabled), sombre ? N(7) : N(5));
  }
}

TEST(QLDrawTabulaFont, AnEmptyGlyphDrawsNothingAndAnswersTheRectangle) {
  const TRect r{3, 4, 40, 30};
  const QImage image = Dessiner(50, 40, [&](TCanvasQt& C) {
    // Drawing, measuring and the bare text all answer the rectangle they were given, unchanged, so
    // a caller can place things from the result without testing for an empty glyph.
    EXPECT_EQ(DessinerGlypheTabulaFont(C, r, TypeInfoChar::Empty(), kGlypheCentreH, kGlypheCentreV, clRed), r);
    EXPECT_EQ(MesurerGlypheTabulaFont(C, r, TypeInfoChar::Empty()), r);
    EXPECT_EQ(DessinerTexteTabulaFont(C, r, u"", 0, 0, clRed, clRed), r);
  });
  for (int x = 0; x < 50; ++x) {
    for (int y = 0; y < 40; ++y) ASSERT_EQ(test::PixelEn(image, x, y), clWhite);
  }
}

TEST(QLDrawTabulaFont, APlainTextIsBoldArialWithItsInkFillingTheHeight) {
  TEnregistrement e;
  TypeInfoChar info = TypeInfoChar::CreateBaseString(u"12", clBlack, efsNormal);
  (void)DessinerGlypheTabulaFont(e.Canvas, {0, 0, 100, 30}, info, kGlypheAGauche, kGlypheEnHaut, clNone);
  ASSERT_EQ(e.Canvas.Textes().size(), 1u);
  EXPECT_EQ(e.Canvas.Textes()[0].Font.Name, u"Arial");
  EXPECT_TRUE(e.Canvas.Textes()[0].Font.Style.Contient(fsBold));
  // Seen: the digits' ink from (about) the top row to the bottom one.
  const QImage image = Dessiner(100, 30, [&](TCanvasQt& C) {
    (void)DessinerGlypheTabulaFont(C, {0, 0, 100, 30}, info, kGlypheAGauche, kGlypheEnHaut, clNone);
  });
  // The start values lie outside the image on the wrong side, so an image without ink keeps 30 and
  // -1 and fails both checks below.
  int haut = 30, bas = -1;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (qGray(image.pixel(x, y)) < 128) {
        haut = std::min(haut, y);
        bas = std::max(bas, y);
      }
    }
  }
  // Within the rounding of the scaled font.
  EXPECT_LE(haut, 2);
  // The last row is 29. The lower bound leaves room for rounding, the upper one keeps the ink
  // inside the rectangle.
  EXPECT_GE(bas, 27);
  EXPECT_LE(bas, 29);
  // A glyph is drawn in the icon font, normal style.
  e.Canvas.Effacer();
  (void)DessinerGlypheTabulaFont(e.Canvas, {0, 0, 30, 30}, TypeInfoChar::CreateBasic(0xF188, clNone, efsNormal, rNormal),
                                 0, 0, clNone);
  // The same function turns to the icon font for a glyph, and bold must not carry over from the
  // text drawn before.
  EXPECT_EQ(e.Canvas.Textes()[0].Font.Name, kFamillePoliceTabula);
  EXPECT_FALSE(e.Canvas.Textes()[0].Font.Style.Contient(fsBold));
  EXPECT_EQ(e.Canvas.Font(), e.Initiale);
}

TEST(QLDrawTabulaFont, TextMarksGetARectangularBackgroundAndBesideTheGlyphWidenTheResult) {
  TEnregistrement e;
  TypeInfoChar info = TypeInfoChar::CreateFullSupText(0xF188, u"3", taAlignBottom, fcRed, efsNormal);
  info.InfoSuperposition.Superposition = fsLock;  // an ellipse mark, yet a text gets a rectangle
  (void)DessinerGlypheTabulaFont(e.Canvas, {0, 0, 40, 40}, info, kGlypheAGauche, kGlypheEnHaut, clYellow);
  // A rectangular background is recorded among the shapes and a smooth disc among the graphic
  // calls, so the two lists tell which kind was drawn.
  ASSERT_EQ(e.Canvas.Formes().size(), 1u);
  EXPECT_EQ(e.Canvas.Formes()[0].Type, tfeRectangle);
  EXPECT_EQ(e.Canvas.Formes()[0].Brush.Color, clYellow);
  EXPECT_TRUE(e.Canvas.AppelsGraphiques().empty());
  ASSERT_EQ(e.Canvas.Textes().size(), 2u);
  // The glyph is drawn first and its mark second, on top of the background.
  EXPECT_EQ(e.Canvas.Textes()[1].Texte, u"3");
  EXPECT_EQ(e.Canvas.Textes()[1].Font.Color, GetCouleurRouge(false));

  // A glyph mark of the ellipse kind: a smooth disc behind it.
  e.Canvas.Effacer();
  const TypeInfoChar verrou = TypeInfoChar::CreateFull(0xF188, fsLock, taAlignTop, fcNone, efsNormal);
  (void)DessinerGlypheTabulaFont(e.Canvas, {0, 0, 40, 40}, verrou, 0, 0, clYellow);
  ASSERT_EQ(e.Canvas.AppelsGraphiques().size(), 1u);
  EXPECT_TRUE(e.Canvas.AppelsGraphiques()[0].Remplissage);

  TypeInfoChar seul = TypeInfoChar::CreateFull(0xF188, fsNone, taAlignTop, fcNone, efsNormal);
  const TRect boite = MesurerGlypheTabulaFont(e.Canvas, {0, 0, 40, 40}, seul);
  TypeInfoChar aCote = TypeInfoChar::CreateFullSupText(0xF188, u"12", taAlignTop, fcRed, efsNormal);
  aCote.InfoSuperposition.SuperposHorsCadre = hcACote;
  const TRect large = MesurerGlypheTabulaFont(e.Canvas, {0, 0, 40, 40}, aCote);
  // A copy that differs only in where its mark stands, so the difference in width between the two
  // results is due to the mark set beside the glyph.
  TypeInfoChar dedans = aCote;
  dedans.InfoSuperposition.SuperposHorsCadre = hcNone;
  const TRect interieur = MesurerGlypheTabulaFont(e.Canvas, {0, 0, 40, 40}, dedans);
  EXPECT_GT(large.Right - large.Left, interieur.Right - interieur.Left);
  // Beside: the glyph box (at least square with a mark) plus the mark.
  const int32_t glyphe = interieur.Right - interieur.Left;
  // A mark inside may widen a narrow glyph's box, as the box is then made at least square, but it
  // never makes it narrower.
  EXPECT_GE(glyphe, boite.Right - boite.Left);
  EXPECT_GT(large.Right - large.Left - glyphe, 5);
  EXPECT_EQ(e.Canvas.Font(), e.Initiale);
}

TEST(QLDrawTabulaFont, MeanAndSmallOverlaysAtEightyFiveAndSixtyHundredthsOfTheHeight) {
  for (const auto& [ratio, facteur] : {std::pair{rMoyen, 0.85}, std::pair{rPetit, 0.6}}) {
    TEnregistrement e;
    TypeInfoChar info = TypeInfoChar::CreateBasic(0xF188, clBlack, efsNormal, rNormal);
    // The values are the overlay's code, colour, size and whether it is outlined. Without an
    // outline the overlay is a single text, which keeps the count at two.
    info.FullFrameSuperpositionInfo = {0xF00D, fcRed, ratio, false};
    (void)DessinerGlypheTabulaFont(e.Canvas, {0, 0, 40, 40}, info, kGlypheCentreH, kGlypheCentreV, clNone);
    ASSERT_EQ(e.Canvas.Textes().size(), 2u);
    const TTexteEnregistre& principal = e.Canvas.Textes()[0];
    const TTexteEnregistre& calque = e.Canvas.Textes()[1];
    // The overlay is scaled from the height of the box the glyph really took, not from the 40
    // asked for, and cut to a whole number: 38 gives 32 at 0.85 and 22 at 0.6.
    const int32_t h = principal.Rect.Bottom - principal.Rect.Top;
    EXPECT_EQ(calque.Font.GetHeight(), static_cast<int32_t>(h * facteur));
    EXPECT_EQ(calque.Font.Color, GetCouleurRouge(false));
    // Centred on the glyph.
    EXPECT_NEAR((calque.Rect.Left + calque.Rect.Right) / 2.0, (principal.Rect.Left + principal.Rect.Right) / 2.0, 1.5);
  }
  // Full size, not outlined: where the aligned glyph is.
  TEnregistrement e;
  TypeInfoChar info = TypeInfoChar::CreateBasic(0xF188, clBlack, efsNormal, rNormal);
  // The rectangle is twice as wide as it is high and the glyph goes to its right, so an overlay
  // centred in the rectangle by mistake would land elsewhere.
  info.FullFrameSuperpositionInfo = {0xF00D, fcRed, rGrand, false};
  (void)DessinerGlypheTabulaFont(e.Canvas, {0, 0, 80, 40}, info, kGlypheADroite, kGlypheEnBas, clNone);
  ASSERT_EQ(e.Canvas.Textes().size(), 2u);
  EXPECT_EQ(e.Canvas.Textes()[1].Rect.Left, e.Canvas.Textes()[0].Rect.Left);
  EXPECT_EQ(e.Canvas.Textes()[1].Rect.Top, e.Canvas.Textes()[0].Rect.Top);
  EXPECT_EQ(e.Canvas.Textes()[1].Font.GetHeight(), e.Canvas.Textes()[0].Font.GetHeight());
}

TEST(QLDrawTabulaFont, ABitmapOfAGlyphShowsNoPixelOfItsTransparentColour) {
  // A colour that neither the navy glyph nor its mark uses, so a pixel of it can only be
  // background.
  const TColor transparente = clFuchsia;
  TypeInfoChar info = TypeInfoChar::CreateFull(0xF188, fsLock, taAlignTop, fcNone, efsNormal);
  info.FontColor = clNavy;
  const std::unique_ptr<TBitmap> bitmap = CreerBitmapGlypheTabulaFont(info, {24, 24}, transparente);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_TRUE(bitmap->GetTransparent());
  EXPECT_EQ(bitmap->GetTransparentColor(), transparente);
  // A size without width gives no bitmap at all, so callers must be ready for null.
  EXPECT_EQ(CreerBitmapGlypheTabulaFont(info, {0, 24}, transparente), nullptr);
  int encre = 0;
  for (int x = 0; x < 24; ++x) {
    // Counts the pixels that are not background: without this check, an empty bitmap would pass
    // the rest of the test.
    for (int y = 0; y < 24; ++y) encre += bitmap->GetPixel(x, y) != transparente;
  }
  EXPECT_GT(encre, 30);
  // Two backgrounds, each filled before the bitmap is drawn over it. The bitmap is 24 wide at (3,
  // 3), which leaves a margin of 3 all round.
  for (const TColor fond : {clWhite, clGreen}) {
    const QImage image = Dessiner(30, 30, [&](TCanvasQt& C) {
      C.SetBrush({fond, bsSolid});
      C.FillRect({0, 0, 30, 30});
      C.Draw(3, 3, *bitmap);
    });
    for (int x = 0; x < 30; ++x) {
      for (int y = 0; y < 30; ++y) ASSERT_NE(test::PixelEn(image, x, y), transparente) << x << ", " << y;
    }
  }
}

TEST(QLDrawTabulaFont, GlyphsInBadgesAndBareStrings) {
  TEnregistrement e;
  const TCtrlColors couleurs = TCtrlColors::CreateMulti(clWhite, clRed, clBlue, clNone);
  const TypeInfoChar simple = TypeInfoChar::CreateBasic(0xF188, clNone, efsNormal, rNormal);
  (void)DessinerFormeTabulaFont(e.Canvas, {0, 0, 30, 20}, simple, csCircle, couleurs, pFin, false, false);
  ASSERT_EQ(e.Canvas.Textes().size(), 1u);
  EXPECT_EQ(e.Canvas.Textes()[0].Font.Name, kFamillePoliceTabula);
  // The first colour of the set goes to the glyph; the white is not the canvas font's black.
  EXPECT_EQ(e.Canvas.Textes()[0].Font.Color, clWhite);
  e.Canvas.Effacer();
  const TypeInfoChar marque = TypeInfoChar::CreateFull(0xF188, fsCheckAll, taAlignBottom, fcNone, efsNormal);
  // The last argument but one asks for the calculation alone: the result comes back and nothing is
  // recorded. It must equal the result of the real drawing, as callers may lay things out with it
  // beforehand.
  const TypeResultatForme calcul =
      DessinerFormeTabulaFont(e.Canvas, {0, 0, 30, 20}, marque, csCircle, couleurs, pFin, true, false);
  EXPECT_TRUE(e.Canvas.Textes().empty());
  EXPECT_TRUE(e.Canvas.Formes().empty());
  const TypeResultatForme dessin =
      DessinerFormeTabulaFont(e.Canvas, {0, 0, 30, 20}, marque, csCircle, couleurs, pFin, false, false);
  EXPECT_EQ(dessin, calcul);
  // The badge's empty text, the glyph, then its outlined mark (eight times
  // around in the outline's colour, once in its own).
  ASSERT_EQ(e.Canvas.Textes().size(), 11u);
  EXPECT_EQ(e.Canvas.Textes()[0].Texte, u"");
  EXPECT_EQ(e.Canvas.Textes()[1].Font.Color, clWhite);
  EXPECT_EQ(e.Canvas.Textes()[1].Texte, u"\uF188");
  // The mark in its own colour comes last, over the outline, or the outline would cover it.
  EXPECT_EQ(e.Canvas.Textes().back().Font.Color, GetCouleurVerte(false));
  EXPECT_EQ(e.Canvas.Font(), e.Initiale);

  // A bare string fills its rectangle first, then draws no mark.
  const QImage image = Dessiner(40, 20, [](TCanvasQt& C) {
    // The call below gives clNone as its text colour, so the glyph takes the navy of the canvas
    // font.
    TFont police = C.Font();
    police.Color = clNavy;
    C.SetFont(police);
    (void)DessinerTexteTabulaFont(C, {0, 0, 40, 20}, u"\uF188", kGlypheCentreH, kGlypheCentreV, clNone, clYellow);
  });
  // Opposite corners, to show that the fill covers the rectangle given and not just the glyph's
  // box.
  EXPECT_EQ(test::PixelEn(image, 0, 0), clYellow);
  EXPECT_EQ(test::PixelEn(image, 39, 19), clYellow);
  int marine = 0;
  for (int x = 0; x < 40; ++x) {
    // Blended edge pixels differ from pure navy and are not counted, so the bound is kept low.
    for (int y = 0; y < 20; ++y) marine += test::PixelEn(image, x, y) == clNavy;
  }
  EXPECT_GT(marine, 10);
  // Both the limit on entry and the size found on return; the checks below make sure that it has
  // not grown past the limit.
  TSize taille{40, 20};
  EXPECT_TRUE(AjusterTabulaFontALaTaille(e.Canvas, taille, u"\uF188"));
  EXPECT_LE(taille.cy, 20);
  EXPECT_LE(taille.cx, 40);
  // The fitting tries the icon font on the canvas, so the font's name and height are checked for
  // having come back.
  EXPECT_EQ(e.Canvas.Font().Name, u"Arial");
  EXPECT_EQ(e.Canvas.Font().GetHeight(), e.Initiale.GetHeight());
}

// A control whose change of scale a test can ask.
class TImageEssai : public TQLTabulaFontImage {
 public:
  using TQLTabulaFontImage::TQLTabulaFontImage;
  using TQLTabulaFontImage::ChangeScale;
};

TEST(QLDrawTabulaFont, TheGlyphImageDrawsDisabledInTheDisabledTextColourAndRescalesItsGlyphSizeWithTheDpi) {
  const TTheme clair(false);
  QWidget parent;
  parent.resize(100, 60);
  auto* image = new TImageEssai(&parent);
  image->setGeometry(10, 10, 60, 40);
  EXPECT_EQ(image->Glyphe().FCodeChar, 0xF188);
  EXPECT_EQ(image->Glyphe().FRatio, rNormal);
  EXPECT_EQ(image->VerticalAlignment(), taVerticalCenter);
  // With no size set, the glyph's box is the largest square that fits: 40 in a control of 60 by
  // 40, at (60 - 40) / 2 = 10.
  EXPECT_EQ(image->BoiteGlyphe(), (TRect{10, 0, 50, 40}));
  image->SetGlyphSize(20);
  image->SetVerticalAlignment(taAlignBottom);
  // A size of 20 is centred across at (60 - 20) / 2 = 20 and, aligned to the bottom, starts at 40
  // - 20 = 20.
  EXPECT_EQ(image->BoiteGlyphe(), (TRect{20, 20, 40, 40}));
  image->SetGlyphe(0xF188, clRed);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  // grab paints the control afresh into an image, so a change of state shows at once, without
  // waiting for the window to repaint.
  auto compter = [&](TColor ACouleur) {
    const QImage vue = image->grab().toImage();
    int n = 0;
    for (int x = 0; x < vue.width(); ++x) {
      for (int y = 0; y < vue.height(); ++y) n += test::PixelEn(vue, x, y) == ACouleur;
    }
    return n;
  };
  EXPECT_GT(compter(clRed), 10);
  image->setEnabled(false);
  // The red set by the caller must vanish altogether when the control is disabled; the next check
  // shows that the glyph is still there in grey.
  EXPECT_EQ(compter(clRed), 0);
  EXPECT_GT(compter(N(5)), 10);
  // The new scale comes first and the old one second: 20 × 144 / 96 = 30, and the way back, 30 ×
  // 96 / 144, gives 20 again.
  image->ChangeScale(144, 96);
  EXPECT_EQ(image->GlyphSize(), 30);
  image->ChangeScale(96, 144);
  EXPECT_EQ(image->GlyphSize(), 20);
}

// The picture is the point: a glyph with its mark, an overlay and an
// outline, at the run's dpi (96, and 144 in tests_gui.144dpi).
TEST(QLDrawTabulaFont, GoldenGlyphWithMarkOverlayAndOutlineAtTheRunsDpi) {
  // The mark and the overlay take their colours from the theme, so it is fixed to match the
  // reference picture.
  const TTheme clair(false);
  // The side follows the dpi, 32 at 96 and 48 at 144. The image is 8 larger, which leaves a margin
  // of 4 around the glyph for its outline.
  const int32_t cote = ConvertirSelonDPI(32, test::DpiAttendu());
  TypeInfoChar info = TypeInfoChar::CreateFull(0xF188, fsCheckAll, taAlignBottom, fcNone, efsNormal);
  info.FontColor = clNavy;
  info.DetourageForce = true;
  info.DetourageColor = clYellow;
  info.FullFrameSuperpositionInfo = {0xF00D, fcRed, rPetit, false};
  const QImage image = Dessiner(cote + 8, cote + 8, [&](TCanvasQt& C) {
    (void)DessinerGlypheTabulaFont(C, {4, 4, 4 + cote, 4 + cote}, info, kGlypheCentreH, kGlypheCentreV, clWhite);
  });
  // The dpi is part of the file's name, as in glyphe-marque-96.png, so each scale needs a
  // reference picture of its own. The last argument grows with the side: 8 for 32, 12 for 48.
  test::ComparerImageDoree("gui/glyphe-marque-" + std::to_string(test::DpiAttendu()) + ".png", image, 48,
                           cote / 4);
}

}  // namespace
}  // namespace ql::test_QLDrawTabulaFont
