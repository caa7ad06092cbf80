#include "framework/graphique/ConversionsCouleurs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "framework/valeurs/CouleursSysteme.h"

namespace ql {
// Printed as "(hue, luminance, saturation)" in failures.
void PrintTo(const TypeCouleurTSL& ATsl, std::ostream* ASortie) {
  *ASortie << '(' << ATsl.Teinte << ", " << ATsl.Luminance << ", " << ATsl.Saturation << ')';
}
}  // namespace ql

namespace ql::test_ConversionsCouleurs {
namespace {

constexpr TColor Rgb(uint32_t R, uint32_t G, uint32_t B) { return static_cast<TColor>(R | (G << 8) | (B << 16)); }

// Each triple worked out by hand with the integer rules of the colour
// dialog; Retour is what the triple converts back to (a rounding may move a
// component).
TEST(ConversionsCouleurs, TriplesOfKnownColoursBothWays) {
  const struct {
    const char* Nom;
    TColor Couleur;
    TypeCouleurTSL Tsl;
    TColor Retour;
  } cas[] = {
      {"rouge", Rgb(255, 0, 0), {0, 120, 240}, Rgb(255, 0, 0)},
      {"vert", Rgb(0, 255, 0), {80, 120, 240}, Rgb(0, 255, 0)},
      {"bleu", Rgb(0, 0, 255), {160, 120, 240}, Rgb(0, 0, 255)},
      {"jaune", Rgb(255, 255, 0), {40, 120, 240}, Rgb(255, 255, 0)},
      {"noir", Rgb(0, 0, 0), {160, 0, 0}, Rgb(0, 0, 0)},
      {"gris 128", Rgb(128, 128, 128), {160, 120, 0}, Rgb(127, 127, 127)},
      {"blanc", Rgb(255, 255, 255), {160, 240, 0}, Rgb(255, 255, 255)},
      {"pastel", Rgb(255, 204, 204), {0, 216, 240}, Rgb(255, 204, 204)},
      {"sombre", Rgb(0, 64, 128), {140, 60, 240}, Rgb(0, 64, 128)},
      {"brique", Rgb(200, 100, 50), {13, 118, 144}, Rgb(201, 99, 50)},
      // A system colour is resolved first: clBtnFace is #F0F0F0.
      {"clBtnFace", clBtnFace, {160, 226, 0}, Rgb(240, 240, 240)},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(RgbVersTsl(c.Couleur), c.Tsl) << c.Nom;
    EXPECT_EQ(TslVersRgb(c.Tsl), c.Retour) << c.Nom;
  }
}

// Triples off the scale never reach the colour's high byte.
TEST(ConversionsCouleurs, TriplesOffTheScaleAreBroughtOntoIt) {
  EXPECT_EQ(TslVersRgb({480, 300, 300}), TslVersRgb({0, 240, 240}));
  EXPECT_EQ(TslVersRgb({250, 120, 240}), TslVersRgb({10, 120, 240}));
  for (uint16_t l = 0; l <= 300; l += 20) {
    for (uint16_t s = 0; s <= 300; s += 20) {
      for (uint16_t h = 0; h <= 500; h += 25)
        EXPECT_EQ(TslVersRgb({h, l, s}) & 0xFF000000, 0) << h << ' ' << l << ' ' << s;
    }
  }
}

TEST(ConversionsCouleurs, NearGreyColours) {
  const struct {
    TColor Couleur;
    bool Grisatre;
  } cas[] = {
      {Rgb(100, 100, 100), true},
      {Rgb(100, 109, 91), false},  // green and blue 18 apart, saturation 22
      {Rgb(100, 109, 100), true},  // every pair within 9
      {Rgb(100, 110, 100), false},  // 10 apart, saturation 11
      {Rgb(20, 35, 20), false},    // 15 apart, saturation 65
      {Rgb(255, 0, 0), false},
  };
  for (const auto& c : cas) {
    uint8_t r = 0, g = 0, b = 0;
    EXPECT_EQ(EstCouleurGrisatre(c.Couleur, r, g, b), c.Grisatre) << std::hex << c.Couleur;
    EXPECT_EQ(Rgb(r, g, b), c.Couleur);
  }
  uint8_t r = 0, g = 0, b = 0;
  EXPECT_TRUE(EstCouleurGrisatre(clWindow, r, g, b));
  EXPECT_EQ(Rgb(r, g, b), Rgb(255, 255, 255));
}

TEST(ConversionsCouleurs, PastelOfGreyStaysGreyAndLight) {
  for (const TColor gris :
       {Rgb(0, 0, 0), Rgb(30, 30, 30), Rgb(100, 100, 100), Rgb(140, 145, 138), Rgb(220, 220, 225)}) {
    const TColor pastel = CouleurPastel(gris);
    uint8_t r = 0, g = 0, b = 0;
    EXPECT_TRUE(EstCouleurGrisatre(pastel, r, g, b)) << std::hex << pastel;
    EXPECT_GE(r, 180);
    EXPECT_GE(g, 180);
    EXPECT_GE(b, 180);
  }
  EXPECT_EQ(CouleurPastel(Rgb(100, 100, 100)), Rgb(180, 180, 180));
  EXPECT_EQ(CouleurPastel(Rgb(140, 145, 138)), Rgb(190, 195, 188));
  EXPECT_EQ(CouleurPastel(Rgb(220, 220, 225)), Rgb(255, 255, 255));
}

TEST(ConversionsCouleurs, PastelOfAColourKeepsItsHue) {
  // Red (0, 120, 240) becomes (0, 160, 140).
  EXPECT_EQ(CouleurPastel(Rgb(255, 0, 0)), TslVersRgb({0, 160, 140}));
  EXPECT_EQ(CouleurPastel(Rgb(255, 0, 0)), Rgb(220, 120, 120));
  // The pastel (0, 216, 240): luminance 216 becomes 220, saturation 140.
  EXPECT_EQ(CouleurPastel(Rgb(255, 204, 204)), TslVersRgb({0, 220, 140}));
  // (80, 150, 99): a luminance of 140 to 159 becomes 200, a saturation
  // below 160 ends at 60.
  EXPECT_EQ(CouleurPastel(Rgb(120, 199, 120)), TslVersRgb({80, 200, 60}));
  EXPECT_EQ(CouleurPastel(Rgb(120, 199, 120)), Rgb(202, 223, 202));
}

TEST(ConversionsCouleurs, AjusterCouleurScalesOnlyWhenActive) {
  EXPECT_EQ(AjusterCouleur(false, clBtnFace, 41, 83), clBtnFace);
  EXPECT_EQ(AjusterCouleur(false, clNone, 10, 10), clNone);
  EXPECT_EQ(AjusterCouleur(true, clBtnFace, 100, 100), Rgb(240, 240, 240));
  // Red at half its luminance and saturation: (0, 60, 120).
  EXPECT_EQ(AjusterCouleur(true, Rgb(255, 0, 0), 50, 50), Rgb(96, 32, 32));
  // Percentages that leave the scale stop at its ends.
  EXPECT_EQ(AjusterCouleur(true, Rgb(255, 0, 0), 1000, 100), Rgb(255, 255, 255));
  EXPECT_EQ(AjusterCouleur(true, Rgb(255, 0, 0), -50, 100), Rgb(0, 0, 0));
  EXPECT_EQ(AjusterCouleur(true, Rgb(255, 0, 0), INT32_MAX, INT32_MIN), Rgb(255, 255, 255));
}

TEST(ConversionsCouleurs, DarkerAndLighterStayOnTheScale) {
  EXPECT_EQ(AssombrirCouleur(Rgb(255, 255, 255), 40), Rgb(212, 212, 212));
  EXPECT_EQ(EclaircirCouleur(Rgb(0, 0, 0), 40), Rgb(42, 42, 42));
  EXPECT_EQ(AssombrirCouleur(Rgb(0, 64, 128), 61), Rgb(0, 0, 0));
  EXPECT_EQ(EclaircirCouleur(Rgb(0, 64, 128), 300), Rgb(255, 255, 255));
  EXPECT_EQ(AssombrirCouleur(Rgb(0, 64, 128), INT32_MIN), Rgb(255, 255, 255));
  EXPECT_EQ(EclaircirCouleur(Rgb(0, 64, 128), INT32_MIN), Rgb(0, 0, 0));
  // Hue and saturation are kept: (140, 60, 240) lightened by 60.
  EXPECT_EQ(EclaircirCouleur(Rgb(0, 64, 128), 60), TslVersRgb({140, 120, 240}));
  EXPECT_EQ(EclaircirCouleur(clWindowText, 240), Rgb(255, 255, 255));
}

TEST(ConversionsCouleurs, ContrastAndReadableText) {
  EXPECT_DOUBLE_EQ(LuminanceRelative(Rgb(0, 0, 0)), 0.0);
  EXPECT_DOUBLE_EQ(LuminanceRelative(Rgb(255, 255, 255)), 1.0);
  EXPECT_NEAR(LuminanceRelative(Rgb(0, 0, 255)), 0.0722, 1e-12);
  EXPECT_NEAR(RapportContraste(Rgb(0, 0, 0), Rgb(255, 255, 255)), 21.0, 1e-12);
  EXPECT_NEAR(RapportContraste(Rgb(0, 0, 255), clWhite), 8.59, 0.01);
  EXPECT_DOUBLE_EQ(RapportContraste(clWhite, Rgb(0, 0, 255)), RapportContraste(Rgb(0, 0, 255), clWhite));
  EXPECT_DOUBLE_EQ(RapportContraste(Rgb(12, 200, 77), Rgb(12, 200, 77)), 1.0);

  EXPECT_EQ(CouleurTexteLisible(Rgb(0, 0, 255)), clWhite);
  EXPECT_EQ(CouleurTexteLisible(Rgb(255, 255, 0)), clBlack);
  // clHighlight resolves to #0078D7, on which white reaches only 4.499.
  EXPECT_EQ(CouleurTexteLisible(clHighlight), clBlack);
  EXPECT_EQ(CouleurTexteLisible(clWindow), clBlack);
  // Mid grey #777777 gives white 4.48, #767676 4.54: the edge of 4.5.
  EXPECT_EQ(CouleurTexteLisible(Rgb(0x77, 0x77, 0x77)), clBlack);
  EXPECT_EQ(CouleurTexteLisible(Rgb(0x76, 0x76, 0x76)), clWhite);
}

}  // namespace
}  // namespace ql::test_ConversionsCouleurs
