/*
 * Checks the text helpers of DessinTexte on two sorts of canvas. The image canvas really draws, so
 * its pixels can be read back, and a spying subclass keeps the rectangles and flags that reach
 * DrawText. The recording canvas measures through the canvas it is built on and stores each text
 * with its font, rectangle and flags. A test sets the font first, since expected positions are
 * computed from that font's line height and text widths, then calls a helper and compares the
 * rectangle it returns with what was drawn or recorded. Images are read once the canvas has
 * finished painting.
 */
#include "framework/dessin/DessinTexte.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/dessin/CanvasEnregistreur.h"
#include "framework/graphique/ConversionsCouleurs.h"
#include "framework/programme/ResolutionUnites.h"
#include "gui/dessin/CanvasQt.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_DessinTexte {
namespace {

using test::PixelEn;

// A negative height, as most tests pass, is a character height in pixels; a positive one is a cell
// height. AjusterPoliceALargeur is tested with both signs.
TFont PoliceArial(int32_t AHauteur, TColor ACouleur = clBlack) {
  TFont police;
  police.Name = u"Arial";
  police.SetHeight(AHauteur);
  police.Color = ACouleur;
  return police;
}

// A white image at APixelsParPouce.
QImage ImageA(int32_t ALargeur, int32_t AHauteur, int32_t APixelsParPouce) {
  QImage image = CreerImageEcran(ALargeur, AHauteur);
  // Qt stores the resolution in dots per metre, so the value is rounded: 96 / 0.0254 = 3779.5
  // gives 3780, and 144 gives 5669. Both come back as the asked dpi once rounded again.
  const int pointsParMetre = static_cast<int>(std::lround(APixelsParPouce / 0.0254));
  image.setDotsPerMeterX(pointsParMetre);
  image.setDotsPerMeterY(pointsParMetre);
  return image;
}

// The smallest rectangle holding every pixel that is not white.
TRect BoiteEncre(const QImage& AImage) {
  // Starts inside out, so the first ink pixel sets all four sides. A wholly white image therefore
  // answers {width, height, 0, 0}, which passes an upper bound on Right or Bottom by itself.
  TRect boite{AImage.width(), AImage.height(), 0, 0};
  for (int y = 0; y < AImage.height(); ++y) {
    for (int x = 0; x < AImage.width(); ++x) {
      if (PixelEn(AImage, x, y) == clWhite) continue;
      // Right and Bottom are exclusive: a single ink pixel at (3, 5) gives {3, 5, 4, 6}.
      boite = {std::min(boite.Left, x), std::min(boite.Top, y), std::max(boite.Right, x + 1),
               std::max(boite.Bottom, y + 1)};
    }
  }
  return boite;
}

// A QImage canvas that also keeps each DrawText call it is given.
class TCanvasQtEspion : public TCanvasQt {
 public:
  using TCanvasQt::TCanvasQt;
  struct TAppel {
    String Texte;
    TRect Rect;
    uint32_t Flags = 0;
    TColor Couleur = clNone;
  };
  std::vector<TAppel> Appels;

  int32_t DrawText(const String& ATexte, TRect& ARect, uint32_t AFlags) override {
    // Measuring calls (DT_CALCRECT) draw nothing and are left out, so Appels counts real drawings.
    // The call is stored before the base class runs, because ARect is passed by reference and
    // could come back changed.
    if ((AFlags & DT_CALCRECT) == 0) Appels.push_back({ATexte, ARect, AFlags, Font().Color});
    return TCanvasQt::DrawText(ATexte, ARect, AFlags);
  }
};

// Several words, so that it can wrap, with accented letters, and wide enough to overflow the
// narrow rectangles used below.
const String kPhrase = u"Réunion de l'équipe commerciale";

TEST(DessinTexte, FlagsFollowTheAlignmentAndTheOptions) {
  struct TCas {
    uint8_t Alignement;
    uint8_t Options;
    uint32_t Attendus;
  };
  // Both ellipsis flags are expected together, and kTexteSansPointsSuspension removes both.
  const uint32_t ellipses = DT_END_ELLIPSIS | DT_WORD_ELLIPSIS;
  // The rows show that kTexteUneLigne takes away DT_WORDBREAK without adding DT_SINGLELINE, that
  // the halo option leaves the flags alone, and that kTexteFinissantAuPoint is drawn with
  // DT_RIGHT.
  for (const TCas& cas : std::vector<TCas>{
           {kTexteAGauche, 0, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK | ellipses},
           {kTexteADroite, kTexteUneLigne, DT_RIGHT | DT_NOPREFIX | ellipses},
           {kTexteCentre, kTexteSansPointsSuspension, DT_CENTER | DT_NOPREFIX | DT_WORDBREAK},
           {kTexteFinissantAuPoint, kTexteUneLigne | kTexteSansPointsSuspension | kTexteAvecHalo,
            DT_RIGHT | DT_NOPREFIX},
       }) {
    // The alignment is widened to int because a uint8_t would be printed as a character in the
    // failure message.
    EXPECT_EQ(FlagsDessinTexte(cas.Alignement, cas.Options), cas.Attendus) << int{cas.Alignement};
  }
}

TEST(DessinTexte, ASingleLineTextIsDrawnFromItsFirst2000CharactersOnly) {
  String long3000;
  // The letters run from a to z over and over, without a blank, so there is no word boundary at
  // which the text could be cut instead of at character 2000.
  for (int i = 0; i < 3000; ++i) long3000.push_back(static_cast<char16_t>(u'a' + i % 26));
  const String debut = long3000.substr(0, 2000);
  const uint8_t options = kTexteUneLigne | kTexteSansPointsSuspension;
  // Draws the text on a fresh canvas and returns a copy of its image, which outlives the local
  // canvas. Both the long text and its first 2000 characters must reach DrawText as the same
  // string.
  auto dessiner = [&](const String& ATexte, TRect& AOccupe) {
    TCanvasQtEspion canvas(CreerImageEcran(400, 20));
    canvas.SetFont(PoliceArial(-11));
    AOccupe = DessinerTexteAuPoint(canvas, 2, 2, 390, ATexte, kTexteAGauche, {}, options);
    // EXPECT and the test for emptiness stand in for ASSERT, which returns without a value and so
    // cannot be used in a lambda that returns an image.
    EXPECT_EQ(canvas.Appels.size(), 1U);
    if (!canvas.Appels.empty()) {
      EXPECT_EQ(canvas.Appels[0].Texte, debut);
    }
    canvas.Terminer();
    return *canvas.ImagePropre();
  };
  TRect occupeLong;
  TRect occupeDebut;
  const QImage imageLong = dessiner(long3000, occupeLong);
  const QImage imageDebut = dessiner(debut, occupeDebut);
  EXPECT_TRUE(imageLong == imageDebut);
  EXPECT_EQ(occupeLong, occupeDebut);
  // The text starts at 2 and is given 390 pixels, so its ink must end by 2 + 390 = 392.
  EXPECT_LE(BoiteEncre(imageLong).Right, 392);

  // Another text keeps up to 43679 characters.
  TCanvasEnregistreur enregistreur(*CanvasMesure());
  static_cast<void>(DessinerTexteAuPoint(enregistreur, 0, 0, 390, long3000, kTexteAGauche, {},
                                         kTexteSansPointsSuspension));
  ASSERT_EQ(enregistreur.Textes().size(), 1U);
  EXPECT_EQ(enregistreur.Textes()[0].Texte, long3000);
}

// A width of 0 asks for the text's own width. The upright width must be taken before the italic
// call, because that call leaves the canvas font italic.
TEST(DessinTexte, AnItalicTextMeasuredWithItsOwnWidthIsOneBlankWider) {
  QImage image = CreerImageEcran(300, 40);
  TCanvasQt canvas(&image);
  canvas.SetFont(PoliceArial(-13));
  const TRect droit = CalculerRectangleTexte(canvas, 5, 7, 0, kPhrase, kTexteAGauche, {}, kTexteUneLigne);
  const int32_t largeurDroit = canvas.TextWidth(kPhrase);
  const TRect italique =
      CalculerRectangleTexte(canvas, 5, 7, 0, kPhrase, kTexteAGauche, {fsItalic}, kTexteUneLigne);
  // The style passed to the helper stays on the canvas, so the blank and the phrase measured next
  // are measured in italics.
  EXPECT_TRUE(canvas.Font().Style.Contient(fsItalic));
  const int32_t blanc = canvas.TextWidth(u" ");
  EXPECT_EQ(droit, (TRect{5, 7, 5 + largeurDroit, 7 + canvas.TextHeight(u"M")}));
  EXPECT_EQ(italique.Right - italique.Left, canvas.TextWidth(kPhrase + u' '));
  // This holds because the italic phrase advances by as much as the upright one; the blank is then
  // the whole difference.
  EXPECT_EQ(italique.Right - italique.Left, largeurDroit + blanc);

  // The halo takes one pixel more on every side.
  const TRect halo = CalculerRectangleTexte(canvas, 5, 7, 0, kPhrase, kTexteAGauche, {}, kTexteAvecHalo);
  EXPECT_EQ(halo, (TRect{droit.Left - 1, droit.Top - 1, droit.Right + 1, droit.Bottom + 1}));
}

TEST(DessinTexte, ARectangleTwoAndAHalfLinesHighDrawsTwoWholeLinesAndNoInkBelow) {
  QImage image = CreerImageEcran(120, 100);
  TCanvasQtEspion canvas(&image);
  canvas.SetFont(PoliceArial(-12));
  const int32_t ligne = HauteurLigne(canvas).cy;
  // The product is taken before the division: with a line of 15 pixels, 15 * 5 / 2 = 37, which is
  // two whole lines and 7 pixels over.
  const TRect rect{4, 4, 100, 4 + ligne * 5 / 2};
  const String texte = u"Salle 3 de 9 h à 10 h avec toute l'équipe commerciale et la direction";
  const TRect occupe = DessinerTexteDansRect(canvas, rect, texte, kTexteAGauche, {}, 0);
  canvas.Terminer();
  ASSERT_EQ(canvas.Appels.size(), 1U);
  // The rectangle handed to DrawText is cut to whole lines, while the occupied rectangle returned
  // to the caller keeps the full height asked for.
  EXPECT_EQ(canvas.Appels[0].Rect.Bottom, rect.Top + 2 * ligne);
  EXPECT_EQ(occupe.Bottom, rect.Bottom);
  const TRect encre = BoiteEncre(image);
  EXPECT_LE(encre.Bottom, rect.Top + 2 * ligne);
  EXPECT_GT(encre.Bottom, rect.Top + ligne);  // the second line has ink

  // A recording canvas has no device: the text is recorded uncut.
  TCanvasEnregistreur enregistreur(*CanvasMesure());
  enregistreur.SetFont(PoliceArial(-12));
  static_cast<void>(DessinerTexteDansRect(enregistreur, rect, texte, kTexteAGauche, {}, 0));
  ASSERT_EQ(enregistreur.Textes().size(), 1U);
  EXPECT_EQ(enregistreur.Textes()[0].Rect.Bottom, rect.Bottom);
}

TEST(DessinTexte, OccupiedAndDrawingRectanglesFollowTheAlignment) {
  TCanvasEnregistreur enregistreur(*CanvasMesure());
  enregistreur.SetFont(PoliceArial(-11));
  // Measured from the point (0, 0), so Right and Bottom are directly the width and height of the
  // text.
  const TRect mesure = CalculerRectangleTexte(enregistreur, 0, 0, 0, u"Lundi", kTexteAGauche, {}, kTexteUneLigne);
  const int32_t W = mesure.Right;
  const int32_t H = mesure.Bottom;
  struct TCas {
    uint8_t Alignement;
    int32_t Largeur;
    TRect Occupe;
    TRect Dessin;
  };
  // Two rectangles differ here: Occupe is where the text lies, Dessin is what DrawText receives.
  // Right or centred text in a width of 100 is drawn in the whole 50 to 150, and the flags place
  // it. Left-aligned text gets a rectangle of its own size. With a width of 0, right alignment
  // starts at the point like left alignment, whereas kTexteFinissantAuPoint ends at 50 whatever
  // the width.
  for (const TCas& cas : std::vector<TCas>{
           {kTexteAGauche, 0, {50, 10, 50 + W, 10 + H}, {50, 10, 50 + W, 10 + H}},
           {kTexteAGauche, 100, {50, 10, 50 + W, 10 + H}, {50, 10, 50 + W, 10 + H}},
           {kTexteADroite, 100, {150 - W, 10, 150, 10 + H}, {50, 10, 150, 10 + H}},
           {kTexteADroite, 0, {50, 10, 50 + W, 10 + H}, {50, 10, 50 + W, 10 + H}},
           {kTexteCentre, 100, {50 + (100 - W) / 2, 10, 50 + (100 - W) / 2 + W, 10 + H}, {50, 10, 150, 10 + H}},
           {kTexteFinissantAuPoint, 0, {50 - W, 10, 50, 10 + H}, {50 - W, 10, 50, 10 + H}},
           {kTexteFinissantAuPoint, 100, {50 - W, 10, 50, 10 + H}, {50 - W, 10, 50, 10 + H}},
       }) {
    // Earlier cases are forgotten, so that the single recorded text belongs to this one.
    enregistreur.Effacer();
    const TRect occupe = DessinerTexteAuPoint(enregistreur, 50, 10, cas.Largeur, u"Lundi", cas.Alignement, {},
                                              kTexteUneLigne);
    EXPECT_EQ(occupe, cas.Occupe) << int{cas.Alignement} << " " << cas.Largeur;
    ASSERT_EQ(enregistreur.Textes().size(), 1U);
    EXPECT_EQ(enregistreur.Textes()[0].Rect, cas.Dessin) << int{cas.Alignement} << " " << cas.Largeur;
    EXPECT_EQ(enregistreur.Textes()[0].Flags, FlagsDessinTexte(cas.Alignement, kTexteUneLigne));
  }
}

TEST(DessinTexte, AnEmptyTextOrANegativeWidthDrawsNothing) {
  struct TCas {
    String Texte;
    int32_t Largeur;
  };
  for (const TCas& cas : std::vector<TCas>{{u"", 50}, {u"", 0}, {u"Lundi", -1}}) {
    TCanvasEnregistreur enregistreur(*CanvasMesure());
    // Nothing drawn means an empty rectangle at the asked point. Neither the centring, the height
    // of 20 nor the halo's extra pixel may move or widen it.
    EXPECT_EQ(DessinerTexte(enregistreur, 7, 9, cas.Largeur, 20, cas.Texte, kTexteCentre, {}, kTexteAvecHalo),
              (TRect{7, 9, 7, 9}));
    EXPECT_TRUE(enregistreur.Textes().empty()) << cas.Largeur;
  }
}

TEST(DessinTexte, WithoutAHaloColourTheHaloIsTheReadableColourAtTheEightOffsets) {
  // The two extremes and a colour in between. A TColor holds red in its low byte, so 0x00336699
  // has red 0x99, green 0x66 and blue 0x33.
  for (TColor couleurTexte : {clWhite, clBlack, TColor{0x00336699}}) {
    TCanvasEnregistreur enregistreur(*CanvasMesure());
    enregistreur.SetFont(PoliceArial(-12, couleurTexte));
    const TRect occupe =
        DessinerTexteAuPoint(enregistreur, 20, 20, 0, u"Mardi", kTexteAGauche, {}, kTexteUneLigne | kTexteAvecHalo);
    const std::vector<TTexteEnregistre>& textes = enregistreur.Textes();
    // Eight copies make the halo and the ninth is the text itself, written last so that it lies
    // over them.
    ASSERT_EQ(textes.size(), 9U);
    const TRect place = textes[8].Rect;
    EXPECT_EQ(textes[8].Font.Color, couleurTexte);
    EXPECT_EQ(place.Left, 20);
    EXPECT_EQ(place.Bottom - place.Top, enregistreur.TextHeight(u"0"));
    std::vector<TPoint> decalages;
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(textes[i].Font.Color, CouleurTexteLisible(couleurTexte));
      EXPECT_EQ(textes[i].Rect.Right - textes[i].Rect.Left, place.Right - place.Left);
      // Offsets are taken from the text's own rectangle, so the list below checks the drawing
      // order too: row by row from the upper left, skipping the centre.
      decalages.push_back({textes[i].Rect.Left - place.Left, textes[i].Rect.Top - place.Top});
    }
    EXPECT_EQ(decalages, (std::vector<TPoint>{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}));
    // One pixel of halo on the left and one on the right add 2 to the text's width.
    EXPECT_EQ(occupe.Right - occupe.Left, enregistreur.TextWidth(u"Mardi") + 2);
    // The canvas's brush and font colour are back.
    EXPECT_EQ(enregistreur.Brush().Style, bsSolid);
    EXPECT_EQ(enregistreur.Font().Color, couleurTexte);
  }

  // On pixels: a white text's black halo is the text's ink grown by one pixel.
  auto encre = [](TColor ACouleur, uint8_t AOptions, TColor AHalo) {
    QImage image = CreerImageEcran(80, 30);
    TCanvasQt canvas(&image);
    canvas.SetFont(PoliceArial(-14, ACouleur));
    static_cast<void>(DessinerTexteAuPoint(canvas, 10, 8, 0, u"Mi", kTexteAGauche, {}, AOptions, AHalo));
    canvas.Terminer();
    return image;
  };
  // The same letters in black without a halo give the reference box. In the next image the text is
  // white on white, so its box comes from the halo alone.
  const TRect texte = BoiteEncre(encre(clBlack, kTexteUneLigne, clNone));
  const QImage haloImage = encre(clWhite, kTexteUneLigne | kTexteAvecHalo, clNone);
  EXPECT_EQ(BoiteEncre(haloImage), (TRect{texte.Left - 1, texte.Top - 1, texte.Right + 1, texte.Bottom + 1}));
  const QImage rouge = encre(clWhite, kTexteUneLigne | kTexteAvecHalo, clRed);
  // A given halo colour is used as it stands: red ink and no black.
  int rouges = 0;
  int noirs = 0;
  for (int y = 0; y < rouge.height(); ++y) {
    for (int x = 0; x < rouge.width(); ++x) {
      const TColor pixel = PixelEn(rouge, x, y);
      // Red is the low byte of a TColor and green the next one.
      const int r = pixel & 0xFF;
      const int g = (pixel >> 8) & 0xFF;
      // The margin of 100 accepts softened edges: pure red (255, 0) counts, a pale pink such as
      // (255, 200) does not. Black needs both components under 40, which red ink never meets.
      rouges += r > g + 100 ? 1 : 0;
      noirs += r < 40 && g < 40 ? 1 : 0;
    }
  }
  EXPECT_GT(rouges, 10);
  EXPECT_EQ(noirs, 0);
}

TEST(DessinTexte, TexteAvecHaloWritesTheHaloThenTheText) {
  TCanvasEnregistreur enregistreur(*CanvasMesure());
  enregistreur.SetFont(PoliceArial(-12));
  // The text colour comes before the halo colour. With the text at (30, 40), the first halo copy
  // lies one pixel up and left, at (29, 39).
  TexteAvecHalo(enregistreur, 30, 40, u"Jeudi", clYellow, clNavy);
  const std::vector<TTexteEnregistre>& textes = enregistreur.Textes();
  ASSERT_EQ(textes.size(), 9U);
  EXPECT_EQ(textes[0].Font.Color, clNavy);
  EXPECT_EQ((TPoint{textes[0].Rect.Left, textes[0].Rect.Top}), (TPoint{29, 39}));
  EXPECT_EQ(textes[8].Font.Color, clYellow);
  EXPECT_EQ((TPoint{textes[8].Rect.Left, textes[8].Rect.Top}), (TPoint{30, 40}));
  // The transparent mode matters for the nine overlapping copies: with an opaque background each
  // one would paint its cell over those before it.
  EXPECT_EQ(enregistreur.BkMode(), TModeFond::TRANSPARENT);
}

TEST(DessinTexte, AjusterPoliceALargeurShrinksTheFontDownToAHeightOfThree) {
  QImage image = CreerImageEcran(10, 10);
  TCanvasQt canvas(&image);
  canvas.SetFont(PoliceArial(-11));
  struct TCas {
    int32_t LargeurMax;
    int32_t Hauteur;
    String Texte;
    bool Tient;
  };
  // The phrase fits 400 pixels at once and keeps its height of -20. At 120 it has to shrink, from
  // a negative and from a positive height. Widths of 5 and -4 can't be met, so the search stops at
  // a height of 3 and answers false.
  for (const TCas& cas : std::vector<TCas>{
           {400, -20, kPhrase, true},
           {120, -20, kPhrase, true},
           {120, 24, kPhrase, true},
           {5, -20, kPhrase, false},
           {-4, -20, u"M", false},
       }) {
    TSize etendue;
    const bool tient = AjusterPoliceALargeur(canvas, cas.LargeurMax, cas.Hauteur, cas.Texte, etendue);
    EXPECT_EQ(tient, cas.Tient) << cas.LargeurMax;
    // The extent is filled in on failure as well, and matches the font left on the canvas, so a
    // caller can draw straight away.
    EXPECT_EQ(etendue, canvas.TextExtent(cas.Texte));
    const int32_t hauteur = canvas.Font().GetHeight();
    EXPECT_EQ(hauteur < 0, cas.Hauteur < 0) << "the sign is kept";
    if (cas.Tient) {
      EXPECT_LE(etendue.cx, cas.LargeurMax);
    } else {
      EXPECT_EQ(std::abs(hauteur), 3);
      EXPECT_GT(etendue.cx, cas.LargeurMax);
    }
    if (cas.LargeurMax == 400) {
      EXPECT_EQ(hauteur, -20);
    }
    if (cas.LargeurMax == 120) {
      EXPECT_LT(std::abs(hauteur), std::abs(cas.Hauteur));
    }
  }
}

TEST(DessinTexte, ACentredSingleLineTextTooWideIsWrittenLeftAlignedWithThreePixelMargins) {
  QImage image = CreerImageEcran(120, 30);
  TCanvasQtEspion canvas(&image);
  canvas.SetFont(PoliceArial(-12));
  canvas.SetBkMode(TModeFond::OPAQUE);
  // The rectangle is 60 pixels wide; a margin of 3 on both sides leaves 13 to 67, the rectangle
  // expected for the texts that get margins.
  const TRect rect{10, 5, 70, 25};
  EcrireTexteDansRect(canvas, rect, kPhrase, DT_CENTER);
  // The helper must give back the background mode it found, here OPAQUE.
  EXPECT_EQ(canvas.BkMode(), TModeFond::OPAQUE);
  EcrireTexteDansRect(canvas, rect, u"Lu", DT_CENTER);
  EcrireTexteDansRect(canvas, rect, kPhrase, DT_CENTER | DT_WORDBREAK);
  canvas.Terminer();
  ASSERT_EQ(canvas.Appels.size(), 3U);
  EXPECT_EQ(canvas.Appels[0].Rect, (TRect{13, 5, 67, 25}));
  // DT_CENTER is gone for the phrase that is too wide, so its beginning stays visible. The short
  // text keeps both its centring and the full rectangle, and the wrapped one keeps its centring
  // inside the margins.
  EXPECT_EQ(canvas.Appels[0].Flags, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(canvas.Appels[1].Rect, rect);
  EXPECT_EQ(canvas.Appels[1].Flags, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(canvas.Appels[2].Rect, (TRect{13, 5, 67, 25}));
  EXPECT_EQ(canvas.Appels[2].Flags, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);

  // The first image holds three texts on top of each other, so the ink is measured on an image
  // with the phrase alone.
  QImage seule = CreerImageEcran(120, 30);
  {
    // The canvas lives in its own block and is destroyed before the image is read.
    TCanvasQt dessin(&seule);
    dessin.SetFont(PoliceArial(-12));
    EcrireTexteDansRect(dessin, rect, kPhrase, DT_CENTER);
  }
  const TRect encre = BoiteEncre(seule);
  EXPECT_GE(encre.Left, 13);
  // The first letter's stroke may start a little after its origin, hence the two pixels of
  // tolerance.
  EXPECT_LE(encre.Left, 15);
  EXPECT_LE(encre.Right, 67);
}

TEST(DessinTexte, EcrireTexteRectFillsThenWritesMovedAndCentredVertically) {
  TCanvasQtEspion canvas(CreerImageEcran(120, 60));
  canvas.SetFont(PoliceArial(-12));
  canvas.SetBrush({clRed, bsSolid});
  const int32_t ligne = HauteurLigne(canvas).cy;
  EcrireTexteRect(canvas, {0, 0, 100, 40}, u"Vendredi", DT_VCENTER, 2, 1);
  canvas.Terminer();
  ASSERT_EQ(canvas.Appels.size(), 1U);
  // The rectangle moves by 2 and 1, then the line is centred in its height of 40. With a line of
  // 15, the top is 1 + 25 / 2 = 13 and the bottom 28.
  const TRect attendu{2, 1 + (40 - ligne) / 2, 102, 1 + (40 - ligne) / 2 + ligne};
  EXPECT_EQ(canvas.Appels[0].Rect, attendu);
  // The fill does not move with the text: moved by (2, 1), it would miss (99, 0) and cover (100,
  // 40).
  EXPECT_EQ(PixelEn(*canvas.ImagePropre(), 99, 0), clRed);
  EXPECT_EQ(PixelEn(*canvas.ImagePropre(), 100, 40), clWhite);

  // Without a device: a plain TextOut at the corner.
  TCanvasEnregistreur enregistreur(*CanvasMesure());
  // The text goes to the offset (3, 4) itself, and DT_VCENTER has no effect.
  EcrireTexteDecale(enregistreur, {0, 0, 100, 40}, 3, 4, u"Vendredi", DT_VCENTER);
  ASSERT_EQ(enregistreur.Textes().size(), 1U);
  EXPECT_EQ(enregistreur.Textes()[0].Flags, 0U);
  EXPECT_EQ((TPoint{enregistreur.Textes()[0].Rect.Left, enregistreur.Textes()[0].Rect.Top}), (TPoint{3, 4}));
}

TEST(DessinTexte, CentrerVerticalementTexteCentresOrKeepsWholeLinesInsideTheMargins) {
  TCanvasEnregistreur canvas(*CanvasMesure());
  canvas.SetFont(PoliceArial(-12));
  const int32_t ligne = HauteurLigne(canvas).cy;
  const String troisLignes = u"Lundi\nMardi\nMercredi";
  struct TCas {
    const char* Nom;
    TRect Rect;
    String Texte;
    int32_t Marge;
    TRect Attendu;
  };
  // With a line of 15: one line in 45 leaves 30, so it starts 15 lower. In 18 the remainder 3
  // halves to 1, even with a margin of 2. Three lines in 37 with margins of 1 have 35 available,
  // so two whole lines, 1 to 31, are kept. A rectangle lower than one line is left unchanged.
  for (const TCas& cas : std::vector<TCas>{
           {"one line in a high rectangle", {0, 10, 80, 10 + 3 * ligne}, u"Lundi", 0,
            {0, 10 + ligne, 80, 10 + 2 * ligne}},
           {"odd remainder truncated", {0, 0, 80, ligne + 3}, u"Lundi", 2, {0, 1, 80, 1 + ligne}},
           {"three lines in two and a half", {0, 0, 80, ligne * 5 / 2}, troisLignes, 1,
            {0, 1, 80, 1 + 2 * ligne}},
           {"lower than one line", {0, 0, 80, ligne - 1}, troisLignes, 0, {0, 0, 80, ligne - 1}},
       }) {
    // A copy, because the helper adjusts the rectangle in place.
    TRect rect = cas.Rect;
    CentrerVerticalementTexte(canvas, rect, cas.Texte, 0, cas.Marge);
    EXPECT_EQ(rect, cas.Attendu) << cas.Nom;
  }
}

TEST(DessinTexte, DessinerTexteAligneCentresTheTextAndCutsAWideOneToTheRectangle) {
  TCanvasEnregistreur canvas(*CanvasMesure());
  canvas.SetFont(PoliceArial(-12));
  const TSize taille = canvas.TextExtent(u"Samedi");
  DessinerTexteAligne(canvas, {10, 10, 110, 50}, u"Samedi", kTexteADroite, kTexteUneLigne);
  DessinerTexteAligne(canvas, {10, 10, 110, 50}, u"Samedi", kTexteCentre, kTexteUneLigne);
  // This rectangle is 30 pixels wide, too narrow for the word: the drawing rectangle takes its
  // full width, and the centring is dropped so that the start of the word shows.
  DessinerTexteAligne(canvas, {10, 10, 40, 50}, u"Samedi", kTexteCentre, kTexteUneLigne);
  const std::vector<TTexteEnregistre>& textes = canvas.Textes();
  ASSERT_EQ(textes.size(), 3U);
  // The text is centred vertically in the 40 pixels between 10 and 50, whatever its horizontal
  // alignment.
  const int32_t haut = 10 + (40 - taille.cy) / 2;
  EXPECT_EQ(textes[0].Rect, (TRect{110 - taille.cx, haut, 110, haut + taille.cy}));
  EXPECT_EQ(textes[1].Rect.Left, 10 + (100 - taille.cx) / 2);
  EXPECT_EQ(textes[2].Rect, (TRect{10, haut, 40, haut + taille.cy}));
  EXPECT_EQ(textes[2].Flags & (DT_CENTER | DT_RIGHT), 0U);
}

TEST(DessinTexte, MesurerTexteAtTheAskedDpiEqualsTheExtentOfACanvasAtThatDpi) {
  for (int32_t dpi : {96, 144}) {
    TFont police = PoliceArial(-11);
    // A size in points replaces the height given above and lets the canvas choose the pixels: 8 *
    // 96 / 72 rounds to 11, and 8 * 144 / 72 is 16.
    police.SetSize(8);
    QImage image = ImageA(10, 10, dpi);
    TCanvasQt canvas(&image);
    // Everything below depends on the image's resolution reaching the canvas, so the test stops
    // here if it does not.
    ASSERT_EQ(canvas.PixelsPerInch(), dpi);
    canvas.SetFont(police);
    EXPECT_EQ(canvas.Font().GetHeight(), dpi == 144 ? -16 : -11);
    EXPECT_EQ(MesurerTexte(police, kPhrase, dpi), canvas.TextExtent(kPhrase)) << dpi;
    TRect rect{0, 0, 90, 0};
    // DT_CALCRECT writes the measured size into the rectangle instead of drawing.
    // MesurerTexteMultiligne is called without that flag and must still give the same size.
    canvas.DrawText(kPhrase, rect, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(MesurerTexteMultiligne(police, kPhrase, {0, 0, 90, 0}, DT_WORDBREAK, dpi),
              (TSize{rect.Right, rect.Bottom}))
        << dpi;
  }
}

TEST(DessinTexte, TheRecordingCanvasRecordsWhatTheImageCanvasIsAskedToDraw) {
  TCanvasQtEspion dessin(CreerImageEcran(200, 80));
  TCanvasEnregistreur enregistreur(*CanvasMesure());
  std::vector<TRect> occupes[2];
  int i = 0;
  // Both canvases are driven through TCanvas with the same calls; index 0 holds the image canvas's
  // results and index 1 the recording one's.
  for (TCanvas* canvas : {static_cast<TCanvas*>(&dessin), static_cast<TCanvas*>(&enregistreur)}) {
    canvas->SetFont(PoliceArial(-12));
    occupes[i].push_back(DessinerTexteAuPoint(*canvas, 5, 5, 80, kPhrase, kTexteAGauche, {fsBold}, kTexteUneLigne));
    occupes[i].push_back(DessinerTexte(*canvas, 5, 30, 60, 0, kPhrase, kTexteCentre, {}, 0));
    ++i;
  }
  EXPECT_EQ(occupes[0], occupes[1]);
  const std::vector<TTexteEnregistre>& textes = enregistreur.Textes();
  ASSERT_EQ(textes.size(), dessin.Appels.size());
  for (size_t j = 0; j < textes.size(); ++j) {
    EXPECT_EQ(textes[j].Texte, dessin.Appels[j].Texte);
    EXPECT_EQ(textes[j].Flags, dessin.Appels[j].Flags);
    // Bottom is not compared, since an image canvas may cut it to whole lines where a recording
    // canvas keeps it uncut.
    EXPECT_EQ(textes[j].Rect.Left, dessin.Appels[j].Rect.Left);
    EXPECT_EQ(textes[j].Rect.Top, dessin.Appels[j].Rect.Top);
    EXPECT_EQ(textes[j].Rect.Right, dessin.Appels[j].Rect.Right);
  }
  EXPECT_TRUE(textes[0].Font.Style.Contient(fsBold));
}

// The program's own project file, written by the build beside it, leads to
// this unit's source.
TEST(DessinTexte, TheProgramsProjectFileResolvesTheTextUnit) {
  TSearchPathUses resultat;
  ASSERT_TRUE(ResoudreCheminUnite(u"DessinTexte", resultat, true)) << StringVersUtf8(resultat.ErrorNotFound);
  // Comparing the end of the path keeps the test independent of the directory the sources are in.
  EXPECT_TRUE(resultat.FilePath.ends_with(u"/framework/dessin/DessinTexte.cpp"));
  EXPECT_NE(std::find_if(resultat.UsesInterfaces.begin(), resultat.UsesInterfaces.end(),
                         [](const String& AChemin) { return AChemin.ends_with(u"/framework/dessin/Canvas.h"); }),
            resultat.UsesInterfaces.end());
  ASSERT_FALSE(resultat.UsesImplementation.empty());
  // The unit's own header must come first among the files its implementation uses, whereas
  // Canvas.h may stand anywhere in the interface's list.
  EXPECT_TRUE(resultat.UsesImplementation[0].ends_with(u"/framework/dessin/DessinTexte.h"));
}

}  // namespace
}  // namespace ql::test_DessinTexte
