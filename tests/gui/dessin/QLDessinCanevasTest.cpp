/*
 * Draws each kind of shape on a small white image and checks the rectangle it returns, the pixels
 * it inks and the pen and brush it leaves behind. The helper that builds the image hands a canvas
 * to a lambda, ends the drawing and returns the image for reading. The fixture runs each test in
 * the light and the dark theme through a setting shared by the program, so expected colours are
 * mostly given as indexes into the neutral shades. Shapes are covered first, then the six-state
 * faces, check boxes and bullets, and last the canvas state.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "framework/systeme/Type_OptionsLibrairies.h"
#include "gui/dessin/CanvasQt.h"
#include "gui/dessin/QLDessinCanevas.h"
#include "gui/dessin/QLDraw6Etats.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLDessinCanevas {
namespace {

constexpr TColor N(size_t ANuance) { return CouleursNeutres[ANuance]; }
// A TColor holds red in its low byte, then green, then blue, the reverse of the usual RRGGBB
// reading.
constexpr int CouleurRouge(TColor C) { return static_cast<int>(C & 0xFF); }
constexpr int CouleurVerte(TColor C) { return static_cast<int>((C >> 8) & 0xFF); }
constexpr int CouleurBleue(TColor C) { return static_cast<int>((C >> 16) & 0xFF); }

// Runs each test in both themes, and puts the theme back.
class QLDessinCanevas : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { OptionsLibrairies().GestionThemesVCL.ModeSombre = GetParam(); }
  void TearDown() override { OptionsLibrairies().GestionThemesVCL.ModeSombre = FSombreAvant; }

 private:
  // Initialised while the fixture is constructed, which GoogleTest does before SetUp, so it holds
  // the theme as it was before the test changed it.
  bool FSombreAvant = OptionsLibrairies().GestionThemesVCL.ModeSombre;
};
INSTANTIATE_TEST_SUITE_P(Themes, QLDessinCanevas, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "Sombre" : "Clair"; });

// Draws on a white image.
QImage Dessiner(int32_t ALargeur, int32_t AHauteur, const std::function<void(TCanvasQt&)>& ADessin) {
  QImage image = CreerImageEcran(ALargeur, AHauteur);
  TCanvasQt canvas(&image);
  ADessin(canvas);
  // The drawing is ended before the image is returned, so callers read finished pixels.
  canvas.Terminer();
  return image;
}

// The smallest box around the pixels that are not white. A null QRect adds nothing to a union, so
// an untouched image gives an empty box, which the tests use as proof that nothing was drawn.
QRect Encre(const QImage& AImage) {
  QRect boite;
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x)
      if (test::PixelEn(AImage, x, y) != clWhite) boite |= QRect(x, y, 1, 1);
  return boite;
}

// The right and bottom of a TRect lie outside it, while QRect is built from a size: {2, 3, 7, 13}
// becomes 5 by 10 at (2, 3).
QRect RectQtDe(const TRect& R) { return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top); }

TEST_P(QLDessinCanevas, TrianglesCoverTheirRectangleAndABadDirectionDrawsNothing) {
  TRect droite;
  const QImage image =
      Dessiner(30, 30, [&](TCanvasQt& c) { droite = DessinerTriangle(c, 2, 3, 8, dtDroite, clRed, clRed); });
  EXPECT_EQ(droite, (TRect{2, 3, 7, 13}));  // 5 wide, 10 high: a = 9
  // The face covers the rectangle; as the system's polygons do, the outline
  // also inks the last vertex's pixel past it: the apex and the bottom
  // corner, nothing else.
  const QRect encre = Encre(image);
  // One more column and one more row than the returned rectangle: column 7 holds just the apex, at
  // 3 + 5 = 8, and row 13 just the corner at x = 2. The two loops check each pixel of both.
  EXPECT_EQ(encre, RectQtDe(droite).adjusted(0, 0, 1, 1));
  for (int y = 3; y <= 13; ++y) EXPECT_EQ(test::PixelEn(image, 7, y) != clWhite, y == 8) << y;
  for (int x = 2; x <= 7; ++x) EXPECT_EQ(test::PixelEn(image, x, 13) != clWhite, x == 2) << x;
  EXPECT_EQ(test::PixelEn(image, 2, 8), clRed);
  EXPECT_EQ(test::PixelEn(image, 5, 8), clRed);  // towards the apex

  TRect coin;
  (void)Dessiner(30, 30, [&](TCanvasQt& c) { coin = DessinerTriangle(c, 0, 0, 8, dtCoin, clBlue, clBlue); });
  EXPECT_EQ(coin, (TRect{0, 0, 8, 8}));  // a = 7, plus the pen
  // The size leaves the pen out, so it is one less each way than the rectangle that drawing
  // returns.
  EXPECT_EQ(TailleTriangle(8, dtCoin), (TSize{7, 7}));

  // Starts non-empty, so the comparison with TRect{} shows that a direction outside the known ones
  // (5 here) returns an empty rectangle. The pen is checked too, as this early way out must not
  // change it.
  TRect rien{1, 1, 2, 2};
  const QImage vide = Dessiner(20, 20, [&](TCanvasQt& c) {
    c.SetPen(TPen{clMaroon, 2, psDash});
    rien = DessinerTriangle(c, 2, 2, 8, 5, clRed, clRed);
    EXPECT_EQ(c.Pen(), (TPen{clMaroon, 2, psDash}));
  });
  EXPECT_EQ(rien, TRect{});
  EXPECT_TRUE(Encre(vide).isEmpty());
}

TEST_P(QLDessinCanevas, TriangleSizesAndPlacementsInARectangle) {
  // The four pointing directions take an even size up to the next odd a, then measure a + 1 by (a
  // + 1) / 2: 6 gives a = 7, so 8 by 4. The corner goes down instead: 8 gives 7, and 9 stays 9. An
  // unknown direction has no size.
  const struct {
    int32_t Taille;
    uint8_t Direction;
    TSize Attendue;
  } tailles[] = {{8, dtGauche, {5, 10}}, {9, dtDroite, {5, 10}}, {8, dtHaut, {10, 5}}, {6, dtBas, {8, 4}},
                 {8, dtCoin, {7, 7}},    {9, dtCoin, {9, 9}},    {8, 7, {0, 0}}};
  for (const auto& t : tailles) EXPECT_EQ(TailleTriangle(t.Taille, t.Direction), t.Attendue) << int(t.Direction);

  // The zone is 30 by 20 and the triangle 5 by 10. Value 1 sets it against the far edge: 40 - 5 =
  // 35 and 40 - 10 = 30. Value 2 centres it, rounding down: 10 + 25 / 2 = 22 and 20 + 10 / 2 = 25.
  const TRect zone{10, 20, 40, 40};
  const struct {
    uint8_t H, V;
    TPoint Origine;
  } placements[] = {{0, 0, {10, 20}}, {1, 0, {35, 20}}, {2, 0, {22, 20}},
                    {0, 1, {10, 30}}, {0, 2, {10, 25}}, {2, 2, {22, 25}}};
  for (const auto& p : placements) {
    TRect r;
    (void)Dessiner(50, 50,
                   [&](TCanvasQt& c) { r = DessinerTriangleDansRect(c, zone, 8, dtDroite, p.H, p.V, clRed, clRed); });
    EXPECT_EQ((TPoint{r.Left, r.Top}), p.Origine) << int(p.H) << "/" << int(p.V);
  }
}

TEST_P(QLDessinCanevas, ArrowsHaveSevenPointsAndTheirBoundingBox) {
  std::array<TPoint, 7> points;
  ASSERT_TRUE(PointsFleche(0, 0, 8, dtDroite, points));  // a = 9, d = 4, e = 3
  // The outline starts at the tail's upper corner and runs round the head: the shaft lies between
  // e = 3 and 10 - 3 = 7, the head begins at d = 4, and the tip is at a = 9, half-way down. The
  // order of the points matters, as they are joined in turn.
  EXPECT_EQ(points, (std::array<TPoint, 7>{TPoint{0, 3}, TPoint{4, 3}, TPoint{4, 0}, TPoint{9, 5}, TPoint{4, 10},
                                           TPoint{4, 7}, TPoint{0, 7}}));
  ASSERT_TRUE(PointsFleche(0, 0, 8, dtBas, points));
  // Pointing down swaps the two axes, and the order changes with it: the tip is now the last point
  // instead of the fourth.
  EXPECT_EQ(points, (std::array<TPoint, 7>{TPoint{0, 4}, TPoint{3, 4}, TPoint{3, 0}, TPoint{7, 0}, TPoint{7, 4},
                                           TPoint{10, 4}, TPoint{5, 9}}));
  ASSERT_TRUE(PointsFleche(0, 0, 8, dtGauche, points));
  // Pointing left, the tip comes first and the last point is the head's lower corner, at 9 - 4 =
  // 5.
  EXPECT_EQ(points[0], (TPoint{0, 5}));
  EXPECT_EQ(points[6], (TPoint{5, 10}));
  ASSERT_TRUE(PointsFleche(0, 0, 8, dtHaut, points));
  EXPECT_EQ(points[4], (TPoint{7, 9}));
  // A corner has no arrow form, so the answer is false, and the drawing routine below returns an
  // empty rectangle without inking anything.
  EXPECT_FALSE(PointsFleche(0, 0, 8, dtCoin, points));

  TRect boite;
  const QImage image =
      Dessiner(20, 20, [&](TCanvasQt& c) { boite = DessinerFleche(c, 3, 2, 8, dtDroite, clBlack, clBlack); });
  // The box is the 9 by 10 arrow moved to (3, 2): 3 + 9 = 12 and 2 + 10 = 12.
  EXPECT_EQ(boite, (TRect{3, 2, 12, 12}));
  EXPECT_EQ(test::PixelEn(image, 4, 7), clBlack);  // the shaft
  EXPECT_EQ(test::PixelEn(image, 4, 3), clWhite);  // above the shaft
  EXPECT_EQ(test::PixelEn(image, 9, 7), clBlack);  // the head
  TRect coin{1, 1, 1, 1};
  EXPECT_TRUE(Encre(Dessiner(20, 20, [&](TCanvasQt& c) {
                coin = DessinerFleche(c, 3, 2, 8, dtCoin, clBlack, clBlack);
              })).isEmpty());
  EXPECT_EQ(coin, TRect{});
}

TEST_P(QLDessinCanevas, TranslucentFillsBlendAndAnEmptyRectangleDrawsNoFrame) {
  // One rectangle has no width and the other no height. The black frame colour would show if the
  // frame were drawn before the size is tested.
  EXPECT_TRUE(Encre(Dessiner(20, 20, [](TCanvasQt& c) {
                RemplirRectangleTransparent(c, 80, TRect{2, 2, 2, 12}, clBlack, clRed);
                RemplirRectangleTransparent(c, 80, TRect{2, 2, 12, 2}, clBlack, clRed);
              })).isEmpty());

  const QImage image = Dessiner(20, 20, [](TCanvasQt& c) {
    RemplirRectangleTransparent(c, 80, TRect{2, 2, 12, 12}, clNone, clRed);
    RemplirRectangleTransparent(c, 255, TRect{14, 2, 18, 6}, clBlack, clBlue);
    RemplirRectangleAcceptation(c, TRect{14, 10, 18, 14}, true);
  });
  const TColor melange = test::PixelEn(image, 5, 5);
  EXPECT_EQ(CouleurRouge(melange), 255);
  // Red at opacity 80 over white keeps its red at 255, while green and blue fall to 255 - 80 =
  // 175. The margin of 1 allows for rounding in the blend.
  EXPECT_NEAR(CouleurVerte(melange), 175, 1);
  EXPECT_NEAR(CouleurBleue(melange), 175, 1);
  EXPECT_EQ(test::PixelEn(image, 2, 2), melange);  // no frame
  // Right and bottom are exclusive, so pixel (12, 12) stays outside a fill that ends at 12.
  EXPECT_EQ(test::PixelEn(image, 12, 12), clWhite);
  EXPECT_EQ(test::PixelEn(image, 14, 2), clBlack);  // framed
  EXPECT_EQ(test::PixelEn(image, 16, 4), clBlue);
  const TColor accepte = test::PixelEn(image, 16, 12);
  EXPECT_NEAR(CouleurRouge(accepte), 175, 1);
  EXPECT_NEAR(CouleurVerte(accepte), 215, 1);  // 128 at 80/255 over 255
}

TEST_P(QLDessinCanevas, SixStateFacesByStateThemeAndBorder) {
  const bool sombre = GetParam();
  const struct {
    const char* Cas;
    // The theme a row belongs to; the loop skips the rows of the other one, so each run checks its
    // own half of the table.
    bool Sombre;
    uint8_t Etat;
    bool Bord, GarderFonce;
    // clNone asks for the theme's own colour. In the rows that give one, Pinceau replaces the
    // face, Police the text, and Presse the text of the selected state.
    TColor Pinceau, Police, Presse;
    // Trait is read on the top row. Without a border that pixel belongs to the face, so those rows
    // repeat the face colour there.
    TColor Face, Trait, Texte;
  } cas[] = {
      {"5 sans bord", false, e6SelectionneSurvole, false, false, clNone, clNone, clNone, N(8), N(8), clWhite},
      {"5 sans bord sombre", true, e6SelectionneSurvole, false, false, clNone, clNone, clNone, N(8), N(8), clWhite},
      {"4 sombre sans bord", true, e6Survole, false, false, clNone, clNone, clNone, N(7), N(7), clWhite},
      {"4 sombre bord", true, e6Survole, true, false, clNone, clNone, clNone, N(7), N(3), clWhite},
      {"4 clair bord", false, e6Survole, true, false, clNone, clNone, clNone, N(3), N(8), N(8)},
      {"2 clair bord", false, e6Enfonce, true, false, clNone, clNone, clNone, N(5), clBlack, clWhite},
      {"3 clair bord", false, e6Selectionne, true, false, clNone, clNone, clLime, N(5), clBlack, clLime},
      {"3 clair garder fonce", false, e6Selectionne, true, true, clNone, clNone, clNone, N(7), clRed, clWhite},
      {"2 sombre bord", true, e6Enfonce, true, false, clNone, clNone, clNone, N(7), N(0), clWhite},
      {"0 clair bord", false, e6Normal, true, false, clNone, clNone, clNone, N(2), N(7), N(8)},
      {"0 sombre bord", true, e6Normal, true, false, clNone, clNone, clNone, N(0), clWhite, clWhite},
      {"0 jaune", false, e6Normal, false, false, clYellow, clNavy, clNone, clYellow, clYellow, clNavy},
      {"1 clair bord", false, e6Desactive, true, false, clNone, clNone, clNone, N(1), N(4), N(5)},
      {"1 sombre", true, e6Desactive, false, false, clNone, clNone, clNone, N(2), N(2), N(7)},
      {"6 inconnu", false, 6, false, false, clNone, clNone, clNone, clAqua, clAqua, clPurple},
  };
  for (const auto& c : cas) {
    if (c.Sombre != sombre) continue;
    TColor texte = clNone;
    // The image is larger than the face, so that painting past its right edge can be seen at x =
    // 21.
    const QImage image = Dessiner(24, 16, [&](TCanvasQt& canvas) {
      // The table relies on these three colours. The unknown state 6 keeps the aqua brush and the
      // purple text, and the row that keeps the dark face has its border in the pen's red, so
      // changing one here means changing those rows.
      canvas.SetPen(TPen{clRed, 1, psDash});
      canvas.SetBrush(TBrush{clAqua, bsSolid});
      TFont police = canvas.Font();
      police.Color = clPurple;
      canvas.SetFont(police);
      DessinerFond6Etats(canvas, TRect{0, 0, 20, 12}, c.Etat, c.Bord, c.GarderFonce, c.Pinceau, c.Police, c.Presse);
      // The font's colour is a result, not a leak: the routine leaves it set for the text to be
      // drawn on the face, while the pen and the brush go back.
      texte = canvas.Font().Color;
      EXPECT_EQ(canvas.Pen(), (TPen{clRed, 1, psDash})) << c.Cas;
      EXPECT_EQ(canvas.Brush(), (TBrush{clAqua, bsSolid})) << c.Cas;
    });
    EXPECT_EQ(test::PixelEn(image, 10, 6), c.Face) << c.Cas;
    EXPECT_EQ(test::PixelEn(image, 10, 0), c.Trait) << c.Cas;
    EXPECT_EQ(texte, c.Texte) << c.Cas;
    // A border cuts the corners; without one the rectangle is full.
    EXPECT_EQ(test::PixelEn(image, 0, 0), c.Bord ? clWhite : c.Face) << c.Cas;
    EXPECT_EQ(test::PixelEn(image, 21, 6), clWhite) << c.Cas;
  }
}

TEST_P(QLDessinCanevas, TheCutCornerOutlineHasNinePoints) {
  // The last pixels are 49 and 39, one inside the exclusive edges, and each corner is cut by 2: 49
  // - 2 = 47, 39 - 2 = 37. The ninth point repeats the first to close the outline.
  EXPECT_EQ(PolygoneCoinsCoupes(TRect{10, 20, 50, 40}),
            (std::array<TPoint, 9>{TPoint{12, 20}, TPoint{47, 20}, TPoint{49, 22}, TPoint{49, 37}, TPoint{47, 39},
                                   TPoint{12, 39}, TPoint{10, 37}, TPoint{10, 22}, TPoint{12, 20}}));
}

TEST_P(QLDessinCanevas, CheckBoxesAndRadioButtonsDrawTheirMarkCrisp) {
  TypeEtatCaseCocher coche;
  coche.Coche = true;
  coche.Actif = true;
  // Pen width 0: the box, no mark.
  TRect r;
  const QImage sansMarque = Dessiner(20, 20, [&](TCanvasQt& c) {
    // The pen's width on entry sets the thickness of the mark, so a checked box can still show
    // none.
    c.SetPen(TPen{clRed, 0, psSolid});
    r = DessinerCaseACocherSimple(c, 0, 0, 16, coche);
  });
  EXPECT_EQ(r, (TRect{0, 0, 16, 16}));
  EXPECT_EQ(test::PixelEn(sansMarque, 0, 8), N(8));
  // ASSERT stops at the first wrong pixel instead of reporting up to 144 of them.
  for (int y = 2; y < 14; ++y)
    for (int x = 2; x < 14; ++x) ASSERT_EQ(test::PixelEn(sansMarque, x, y), clWhite) << x << "," << y;

  // Width 2: four strokes stacked at the mark's start, column b = 3.
  const QImage marque = Dessiner(20, 20, [&](TCanvasQt& c) {
    c.SetPen(TPen{clRed, 2, psDot});
    (void)DessinerCaseACocherSimple(c, 0, 0, 16, coche);
    EXPECT_EQ(c.Pen(), (TPen{clRed, 1, psDot}));  // colour and style back, width 1
  });
  for (int y = 8; y < 12; ++y) EXPECT_EQ(test::PixelEn(marque, 3, y), N(8)) << y;
  // Rows 12 and 7 bound the stroke from below and above, so it is exactly the four rows 8 to 11 in
  // this column.
  EXPECT_EQ(test::PixelEn(marque, 3, 12), clWhite);
  EXPECT_EQ(test::PixelEn(marque, 3, 7), clWhite);

  // Hovered: the accent frame; disabled: N7 on N2.
  TypeEtatCaseCocher survole = coche;
  survole.Survole = true;
  survole.Coche = false;
  const QImage accent = Dessiner(20, 20, [&](TCanvasQt& c) { (void)DessinerCaseACocherSimple(c, 0, 0, 12, survole); });
  EXPECT_EQ(test::PixelEn(accent, 0, 6), GetCouleurSelection());
  // The empty braces give a default state, which is neither active nor checked, hence the disabled
  // colours.
  const QImage inactive = Dessiner(20, 20, [&](TCanvasQt& c) { (void)DessinerCaseACocherSimple(c, 0, 0, 12, {}); });
  EXPECT_EQ(test::PixelEn(inactive, 0, 6), N(7));
  EXPECT_EQ(test::PixelEn(inactive, 6, 6), N(2));

  // Radio: 10 becomes 11, the dot inset by 3; a size of 3 fills all.
  TypeEtatCaseCocher radio = coche;
  radio.Radio = true;
  const QImage rond = Dessiner(20, 20, [&](TCanvasQt& c) { r = DessinerBoutonRadioSimple(c, 2, 2, 10, radio); });
  // The circle runs from 2 to 13, so a dot inset by 3 starts at 2 + 3 = 5: column 4 is still white
  // and column 5 is inked.
  EXPECT_EQ(r, (TRect{2, 2, 13, 13}));
  EXPECT_EQ(test::PixelEn(rond, 7, 7), N(8));
  EXPECT_EQ(test::PixelEn(rond, 4, 7), clWhite);
  EXPECT_EQ(test::PixelEn(rond, 5, 7), N(8));
  const QImage petit = Dessiner(20, 20, [&](TCanvasQt& c) { r = DessinerBoutonRadioSimple(c, 2, 2, 3, radio); });
  // An odd size is kept as it is. An inset of 3 would leave no room for a dot in 3 pixels.
  EXPECT_EQ(r, (TRect{2, 2, 5, 5}));
  EXPECT_EQ(test::PixelEn(petit, 3, 3), N(8));
}

TEST_P(QLDessinCanevas, BulletsAndTheStateEveryRoutineLeaves) {
  const struct {
    uint8_t Genre;
    TRect Attendu;
  } puces[] = {{puCarre, {0, 0, 6, 6}}, {puRond, {0, 0, 6, 6}},   {puTiret, {0, 0, 6, 2}},
               {puTrait, {0, 0, 6, 1}}, {puFleche, {0, 0, 7, 8}}, {9, {}}};
  for (const auto& p : puces) {
    TRect r;
    (void)Dessiner(20, 20, [&](TCanvasQt& c) {
      c.SetPen(TPen{clMaroon, 1, psDash});
      c.SetBrush(TBrush{clTeal, bsClear});
      r = DessinerPuce(c, 0, 0, 6, p.Genre, clBlack, clWhite);
      EXPECT_EQ(c.Pen(), (TPen{clMaroon, 1, psDash}));
      EXPECT_EQ(c.Brush(), (TBrush{clTeal, bsClear}));
    });
    EXPECT_EQ(r, p.Attendu) << int(p.Genre);
  }
  // The line bullet is filled with the pen's colour.
  const QImage trait = Dessiner(20, 20, [](TCanvasQt& c) { (void)DessinerPuce(c, 0, 0, 6, puTrait, clRed, clWhite); });
  EXPECT_EQ(test::PixelEn(trait, 3, 0), clRed);

  // DessinerForme leaves what it set.
  (void)Dessiner(20, 20, [](TCanvasQt& c) {
    c.SetPen(TPen{clMaroon, 1, psDash});
    (void)DessinerForme(c, 0, 0, 5, 5, fcRectangle, clBlue, clNone);
    // The dashed maroon pen is gone after the call, so a caller that needs its own pen again must
    // save it first, as the next block does.
    EXPECT_EQ(c.Pen(), (TPen{clBlue, 1, psSolid}));
  });
  // The saved state goes back in full.
  (void)Dessiner(20, 20, [](TCanvasQt& c) {
    c.SetPen(TPen{clMaroon, 3, psDot});
    c.SetBrush(TBrush{clTeal, bsClear});
    TypeEtatCanevas etat;
    // The state is kept in a variable of the caller, which must be filled before the canvas is
    // changed and handed back afterwards.
    SauverEtatCanevas(c, etat);
    c.SetPen(TPen{clRed, 3, psSolid});
    c.SetBrush(TBrush{clRed, bsSolid});
    RestaurerEtatCanevas(c, etat);
    EXPECT_EQ(c.Pen(), (TPen{clMaroon, 3, psDot}));
    EXPECT_EQ(c.Brush(), (TBrush{clTeal, bsClear}));
  });
}

TEST_P(QLDessinCanevas, EveryRoutineButDessinerFormeLeavesTheCanvasStateAsItFoundIt) {
  // The check box and radio lambdas below capture this by reference, so it has to outlive the loop
  // that runs them.
  TypeEtatCaseCocher etat;
  etat.Coche = true;
  etat.Actif = true;
  // Each entry wraps one routine behind the same signature, so a new routine that must preserve
  // the pen and brush is covered by adding a row.
  const struct {
    const char* Nom;
    std::function<void(TCanvas&)> Dessin;
  } routines[] = {
      {"transparent",
       [](TCanvas& c) {
         RemplirRectangleTransparent(c, 80, TRect{1, 1, 9, 9}, clBlack, clRed);
       }},
      {"acceptation",
       [](TCanvas& c) {
         RemplirRectangleAcceptation(c, TRect{1, 1, 9, 9}, false);
       }},
      {"face",
       [](TCanvas& c) {
         DessinerFond6Etats(c, TRect{0, 0, 20, 12}, e6Survole, true, false, clNone, clNone, clNone);
       }},
      {"case", [&](TCanvas& c) { (void)DessinerCaseACocherSimple(c, 0, 0, 12, etat); }},
      {"radio", [&](TCanvas& c) { (void)DessinerBoutonRadioSimple(c, 0, 0, 12, etat); }},
      {"triangle", [](TCanvas& c) { (void)DessinerTriangle(c, 0, 0, 8, dtBas, clRed, clRed); }},
      {"triangle dans rect",
       [](TCanvas& c) {
         (void)DessinerTriangleDansRect(c, TRect{0, 0, 20, 20}, 8, dtHaut, 2, 2, clRed, clRed);
       }},
      {"fleche", [](TCanvas& c) { (void)DessinerFleche(c, 0, 0, 8, dtGauche, clRed, clRed); }},
      {"puce", [](TCanvas& c) { (void)DessinerPuce(c, 0, 0, 8, puRond, clRed, clRed); }},
  };
  for (const auto& r : routines) {
    (void)Dessiner(24, 24, [&](TCanvasQt& c) {
      // Maroon, dashed, teal and clear are not among the colours passed in the rows above, so a
      // value left behind by a routine stands out.
      c.SetPen(TPen{clMaroon, 1, psDash});
      c.SetBrush(TBrush{clTeal, bsClear});
      r.Dessin(c);
      // Only colour and style are compared, not width: the check box test above shows a pen of
      // width 2 coming back with width 1.
      EXPECT_EQ(c.Pen().Color, clMaroon) << r.Nom;
      EXPECT_EQ(c.Pen().Style, psDash) << r.Nom;
      EXPECT_EQ(c.Brush(), (TBrush{clTeal, bsClear})) << r.Nom;
    });
  }
}

}  // namespace
}  // namespace ql::test_QLDessinCanevas
