/*
 * Checks the colour conversions, the dominant colour search, the piecewise curve and the bitmap
 * recolouring on small inputs with known answers. Expected values are written in the tests, except
 * for the HSV table, which is read from a text fixture. BitmapDe writes TColor values into 32-bit
 * pixels and Pixel reads them back. Both go through GetRGB and SetRGB, so the bitmap tests also
 * depend on that red and blue swap being right.
 */
#include "gui/dessin/UtilitairesCouleur.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "gui/dessin/BitmapChangeColor.h"
#include "tests/commun/DossierFixtures.h"

namespace ql::test_UtilitairesCouleur {
namespace {

using U = TUtilitairesCouleur;

// The digits are read as RRGGBB: "FF0000" becomes 0xFF0000, then the TColor 0x0000FF, which is
// red. stoul throws on text without hexadecimal digits, and the test then fails.
TColor DepuisHexa(const std::string& AHexa) { return U::SetRGB(static_cast<uint32_t>(std::stoul(AHexa, nullptr, 16))); }

std::unique_ptr<TBitmap> BitmapDe(std::initializer_list<TColor> APixels, int32_t ALargeur) {
  // The number of pixels has to be a multiple of ALargeur: the division drops the remainder, and
  // the extra pixels would go to a row past the last. Eight pixels at width 4 give 2 rows, and
  // pixel 5 lands at row 1, column 1.
  const int32_t hauteur = static_cast<int32_t>(APixels.size()) / ALargeur;
  auto bitmap = std::make_unique<TBitmap>(ALargeur, hauteur);
  int32_t i = 0;
  for (TColor c : APixels) {
    auto* ligne = reinterpret_cast<uint32_t*>(bitmap->ScanLine(i / ALargeur));
    // Alpha starts at 255, so an alpha of 0 found later was put there by the recolouring.
    ligne[i % ALargeur] = 0xFF000000u | U::GetRGB(c);
    ++i;
  }
  return bitmap;
}

TColor Pixel(TBitmap& ABitmap, int32_t X, int32_t Y) {
  return U::SetRGB(reinterpret_cast<const uint32_t*>(std::as_const(ABitmap).ScanLine(Y))[X]);
}

TEST(UtilitairesCouleur, RgbIntegersSwapRedAndBlueAndComponentsWrap) {
  EXPECT_EQ(U::GetRGB(static_cast<TColor>(0xFF123456)), 0x563412u);
  EXPECT_EQ(U::SetRGB(0x563412u), static_cast<TColor>(0x123456));
  EXPECT_EQ(U::SetRGB(0xAA563412u), static_cast<TColor>(0x123456)) << "a pixel's alpha is ignored";
  // Red 257 wraps to 1 and blue -1 to 255; with blue in the high byte this gives 0xFF0201.
  EXPECT_EQ(U::SetRGB(256 + 1, 2, -1), static_cast<TColor>(0xFF0201));
  EXPECT_TRUE(U::EstUnNiveauDeGris(static_cast<TColor>(0x808080)));
  EXPECT_FALSE(U::EstUnNiveauDeGris(static_cast<TColor>(0x808081)));
  EXPECT_TRUE(U::CouleursIdentique(static_cast<TColor>(0x01ABCDEF), static_cast<TColor>(0x02ABCDEF)));
  EXPECT_FALSE(U::CouleursIdentique(clRed, clLime));
}

TEST(UtilitairesCouleur, HsvOfPureRedGreyAndTheFullTurn) {
  double h = 0, s = 0, v = 0;
  U::RGBtoHSV(clRed, h, s, v);
  EXPECT_EQ((std::array{h, s, v}), (std::array{0.0, 100.0, 100.0}));
  U::RGBtoHSV(static_cast<TColor>(0x808080), h, s, v);
  EXPECT_EQ((std::array{h, s, v}), (std::array{0.0, 0.0, 50.0}));
  EXPECT_EQ(U::HSVtoRGB(360, 100, 100), clRed);
  EXPECT_EQ(U::HSVtoRGB(0, 100, 100), clRed);
}

// The fixture (tests/fixtures/gui/couleurs-hsv.py) holds python3's colorsys
// results rounded half to even in double precision; the conversions here
// round single-precision intermediates, which agree but on the ties listed.
TEST(UtilitairesCouleur, HsvConversionsAgreeWithPythonsColorsys) {
  std::ifstream fixture(DossierFixtures() / "gui/couleurs-hsv.txt");
  ASSERT_TRUE(fixture.is_open());
  std::string ligne;
  int lignes = 0;
  while (std::getline(fixture, ligne)) {
    if (ligne.empty() || ligne[0] == '#') continue;
    std::istringstream champs(ligne);
    std::string genre;
    champs >> genre;
    if (genre == "rgb") {
      std::string hexa;
      double h = 0, s = 0, v = 0;
      champs >> hexa >> h >> s >> v;
      // A tie between two degrees: single precision lands on the other side.
      std::string egalite;
      // Without a marker this read fails and h keeps its value; after "tie" the next number, the
      // single-precision hue, replaces it.
      if (champs >> egalite && egalite == "tie") champs >> h;
      // -1 is outside the range of h, s and v, so a conversion that left its outputs alone could
      // not match.
      double h2 = -1, s2 = -1, v2 = -1;
      U::RGBtoHSV(DepuisHexa(hexa), h2, s2, v2);
      EXPECT_EQ((std::array{h2, s2, v2}), (std::array{h, s, v})) << ligne;
    } else {
      double h = 0, s = 0, v = 0;
      std::string hexa;
      champs >> h >> s >> v >> hexa;
      EXPECT_EQ(U::HSVtoRGB(h, s, v), DepuisHexa(hexa)) << ligne;
    }
    ++lignes;
  }
  // Without this count, a fixture cut short would still pass.
  EXPECT_EQ(lignes, 500);
}

TEST(UtilitairesCouleur, TheDominantColourIsTheFirstToReachTheHighestCount) {
  TBitmap vide;
  EXPECT_EQ(U::CouleurDominante(vide), 0);
  // Blue and red both count 2; red reaches 2 first in memory order.
  const auto egalite = BitmapDe({clBlue, clRed, clRed, clBlue, clLime}, 5);
  EXPECT_EQ(U::CouleurDominante(*egalite), clRed);
  // Over both rows red counts 4 and blue 3, although blue leads 3 to 1 in the first row.
  const auto majorite = BitmapDe({clBlue, clRed, clBlue, clBlue, clRed, clRed, clRed, clLime}, 4);
  EXPECT_EQ(U::CouleurDominante(*majorite), clRed);
}

TEST(UtilitairesCouleur, APiecewiseCurveKeepsTheFirstPointOfAnXAndExtrapolates) {
  TDroitesParMorceaux courbe;
  double y = 0;
  courbe.AjoutePoint(10, 20);
  EXPECT_FALSE(courbe.CalculeYFromX(10, y));
  courbe.AjoutePoint(0, 0);
  courbe.AjoutePoint(10, 99);
  courbe.AjoutePoint(20, 40);
  EXPECT_EQ(courbe.NombrePoints(), 3);
  struct TCas {
    double X, Y;
  };
  // The points kept are (0,0), (10,20) and (20,40), a slope of 2 throughout: beyond the ends, -10
  // gives -20 and 30 gives 60. At 10 the answer is 20, not the 99 added later.
  for (const TCas c : {TCas{5, 10}, TCas{10, 20}, TCas{15, 30}, TCas{-10, -20}, TCas{30, 60}}) {
    ASSERT_TRUE(courbe.CalculeYFromX(c.X, y)) << c.X;
    EXPECT_DOUBLE_EQ(y, c.Y) << c.X;
  }
}

TEST(UtilitairesCouleur, RecolouringLeavesGreysBlackWhiteAndTheTransparentColourAlone) {
  TBitmapChangeColor changement;
  changement.AjouterCouleursEnCorrespondance(clRed, clBlue);
  // Even with pairs registered for white and black, those pixels have to come out unchanged.
  changement.AjouterCouleursEnCorrespondance(clWhite, clRed);
  changement.AjouterCouleursEnCorrespondance(clBlack, clRed);
  const auto image = BitmapDe({clGray, clBlack, clWhite, clFuchsia, clRed, static_cast<TColor>(0x303080)}, 6);
  EXPECT_TRUE(changement.ChangeImage(*image));
  EXPECT_EQ(Pixel(*image, 0, 0), clGray);
  EXPECT_EQ(Pixel(*image, 1, 0), clBlack);
  EXPECT_EQ(Pixel(*image, 2, 0), clWhite);
  EXPECT_EQ(Pixel(*image, 3, 0), clFuchsia);
  EXPECT_EQ(Pixel(*image, 4, 0), clBlue);
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(std::as_const(*image).ScanLine(0))[4] >> 24, 0u) << "alpha 0";

  const auto gris = BitmapDe({clGray, clSilver, static_cast<TColor>(0x101010)}, 3);
  EXPECT_TRUE(TBitmapChangeColor().ChangeImage(*gris));
  EXPECT_EQ(Pixel(*gris, 1, 0), clSilver);
  TBitmap vide(0, 4);
  EXPECT_FALSE(changement.ChangeImage(vide));
  EXPECT_EQ(changement.GetTransparentColor(), clFuchsia);
}

TEST(UtilitairesCouleur, APairOfEqualValueAndSaturationOnlyMovesTheHue) {
  TBitmapChangeColor changement;
  // Pure red to pure blue: value 100 and saturation 100 on both sides.
  changement.AjouterCouleursEnCorrespondance(clRed, clBlue);
  // Their hues are about 24, 140 and 30 degrees, and all three must end at 240: the hue is
  // replaced, not turned by the distance from red to blue.
  const TColor couleurs[] = {static_cast<TColor>(0x2060C0), static_cast<TColor>(0x80FF40),
                             static_cast<TColor>(0x102030)};
  const auto image = BitmapDe({couleurs[0], couleurs[1], couleurs[2]}, 3);
  ASSERT_TRUE(changement.ChangeImage(*image));
  EXPECT_EQ(changement.Teinte(), 240);
  for (int32_t x = 0; x < 3; ++x) {
    double h = 0, s = 0, v = 0, h2 = 0, s2 = 0, v2 = 0;
    U::RGBtoHSV(couleurs[x], h, s, v);
    U::RGBtoHSV(Pixel(*image, x, 0), h2, s2, v2);
    EXPECT_EQ(h2, 240) << x;
    // The recoloured pixel is stored in 8-bit components, so converting it back may differ by one.
    EXPECT_NEAR(s2, s, 1) << x;
    EXPECT_NEAR(v2, v, 1) << x;
  }
}

}  // namespace
}  // namespace ql::test_UtilitairesCouleur
