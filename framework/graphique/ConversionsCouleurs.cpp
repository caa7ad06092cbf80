/*
 * Converts colours to hue, luminance and saturation and back in rounded integer arithmetic, and
 * derives shades and contrast from them. The shade functions decode with RgbVersTsl, change
 * luminance or saturation, and rebuild with TslVersRgb; a near-grey pastel is worked out on the
 * RGB bytes instead. Because 256 levels are squeezed into 241, a round trip can shift a component
 * slightly. The contrast functions bypass that space and use linear light.
 */
#include "framework/graphique/ConversionsCouleurs.h"

#include <algorithm>
#include <cmath>

#include "framework/application/CouleurReelle.h"

namespace ql {

namespace {

struct TComposantesRgb {
  int32_t R;
  int32_t G;
  int32_t B;
};

// The RGB bytes of a colour, a system colour resolved first. Only the low
// three bytes count (clNone gives white, as the system reads it).
TComposantesRgb ComposantesCouleurReelle(TColor ACouleur) {
  const auto rgb = static_cast<uint32_t>(CouleurReelle(ACouleur));
  return {static_cast<int32_t>(rgb & 0xFF), static_cast<int32_t>((rgb >> 8) & 0xFF),
          static_cast<int32_t>((rgb >> 16) & 0xFF)};
}

// Red goes in the low byte and blue in the third. Nothing is masked, so each component must
// already be within 0 to 255 or it would spill into its neighbour.
TColor CouleurDeComposantes(int32_t R, int32_t G, int32_t B) {
  return static_cast<TColor>(static_cast<uint32_t>(R) | (static_cast<uint32_t>(G) << 8) |
                             (static_cast<uint32_t>(B) << 16));
}

// Computed in 64 bits: the amounts and percentages come from callers.
uint16_t SurEchelleTSL(int64_t AValeur) {
  // Clamped before narrowing: cast directly, -10 would become 65526 instead of 0.
  return static_cast<uint16_t>(std::clamp<int64_t>(AValeur, 0, kEchelleTSL));
}

// One component from the hue, as the colour dialog computes it: m1 and m2
// are the lowest and highest levels of the colour.
int32_t ComposanteDeTeinte(int32_t m1, int32_t m2, int32_t ATeinte) {
  // One turn is enough, since TslVersRgb passes a hue below 240 shifted by at most 80.
  if (ATeinte < 0) ATeinte += kEchelleTSL;
  if (ATeinte > kEchelleTSL) ATeinte -= kEchelleTSL;
  // Adding 20 before dividing by 40 rounds to nearest. With m1 = 0 and m2 = 240, hue 20 gives 4820
  // / 40 = 120, halfway up the ramp.
  if (ATeinte < 40) return m1 + ((m2 - m1) * ATeinte + 20) / 40;
  if (ATeinte < 120) return m2;
  if (ATeinte < 160) return m1 + ((m2 - m1) * (160 - ATeinte) + 20) / 40;
  return m1;
}

// A component 0 to 255 made linear, as sRGB defines it.
double ComposanteLineaire(int32_t AComposante) {
  const double c = AComposante / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The colour with its luminance moved by ADelta, kept on the scale.
TColor DecalerLuminance(TColor ACouleur, int64_t ADelta) {
  TypeCouleurTSL tsl = RgbVersTsl(ACouleur);
  tsl.Luminance = SurEchelleTSL(tsl.Luminance + ADelta);
  return TslVersRgb(tsl);
}

}  // namespace

TypeCouleurTSL RgbVersTsl(TColor ACouleur) {
  const auto [R, G, B] = ComposantesCouleurReelle(ACouleur);
  const int32_t max = std::max({R, G, B});
  const int32_t min = std::min({R, G, B});
  TypeCouleurTSL tsl;
  tsl.Luminance = static_cast<uint16_t>(((max + min) * 240 + 255) / 510);
  // Greys must leave here: ecart would be 0 and delta would divide by it, as would the saturation
  // formula for black or white.
  if (max == min) {
    tsl.Saturation = 0;
    tsl.Teinte = 160;
    return tsl;
  }
  const int32_t ecart = max - min;
  if (tsl.Luminance <= 120) {
    tsl.Saturation = static_cast<uint16_t>((ecart * 240 + (max + min) / 2) / (max + min));
  } else {
    tsl.Saturation = static_cast<uint16_t>((ecart * 240 + (510 - max - min) / 2) / (510 - max - min));
  }
  // Distance of a component from the highest one: 0 for the highest itself, 40 for the lowest.
  const auto delta = [&](int32_t C) { return ((max - C) * 40 + ecart / 2) / ecart; };
  int32_t teinte;
  // Red, green and blue anchor the hue at 0, 80 and 160. Magenta (255, 0, 255) takes the red
  // branch and gives 0 - 40 = -40, which the wrap below turns into 200.
  if (R == max) {
    teinte = delta(B) - delta(G);
  } else if (G == max) {
    teinte = 80 + delta(R) - delta(B);
  } else {
    teinte = 160 + delta(G) - delta(R);
  }
  if (teinte < 0) teinte += kEchelleTSL;
  if (teinte > kEchelleTSL) teinte -= kEchelleTSL;
  tsl.Teinte = static_cast<uint16_t>(teinte);
  return tsl;
}

TColor TslVersRgb(const TypeCouleurTSL& ATsl) {
  const int32_t teinte = ATsl.Teinte % kEchelleTSL;
  const int32_t luminance = std::min<int32_t>(ATsl.Luminance, kEchelleTSL);
  const int32_t saturation = std::min<int32_t>(ATsl.Saturation, kEchelleTSL);
  if (saturation == 0) {
    // 17 / 16 is 255 / 240 reduced, so luminance 240 gives 255 and 120 gives 127.
    const int32_t gris = luminance * 17 / 16;
    return CouleurDeComposantes(gris, gris, gris);
  }
  const int32_t m2 = luminance <= 120 ? (luminance * (240 + saturation) + 120) / 240
                                      : luminance + saturation - (luminance * saturation + 120) / 240;
  // Keeps the luminance midway between m1 and m2. Pure red (hue 0, luminance 120, saturation 240)
  // has m2 = 240 and m1 = 0, and the three octets come out as 255, 0 and 0.
  const int32_t m1 = 2 * luminance - m2;
  const auto octet = [&](int32_t ATeinte) { return (ComposanteDeTeinte(m1, m2, ATeinte) * 255 + 120) / 240; };
  return CouleurDeComposantes(octet(teinte + 80), octet(teinte), octet(teinte - 80));
}

bool EstCouleurGrisatre(TColor ACouleur, uint8_t& ARouge, uint8_t& AVert, uint8_t& ABleu) {
  const auto [R, G, B] = ComposantesCouleurReelle(ACouleur);
  ARouge = static_cast<uint8_t>(R);
  AVert = static_cast<uint8_t>(G);
  ABleu = static_cast<uint8_t>(B);
  // Tested before the saturation, which is misleading near black: (9, 0, 0) has saturation 240 yet
  // looks grey.
  if (std::abs(R - G) <= 9 && std::abs(R - B) <= 9 && std::abs(G - B) <= 9) return true;
  return RgbVersTsl(ACouleur).Saturation < 8;
}

TColor CouleurPastel(TColor ACouleur) {
  uint8_t R, G, B;
  if (EstCouleurGrisatre(ACouleur, R, G, B)) {
    // C + 50 is computed as int, so 230 gives 280 and is cut to 255 rather than wrapping; 100
    // gives 150 and is raised to 180.
    const auto eclairci = [](uint8_t C) { return std::clamp(C + 50, 180, 255); };
    return CouleurDeComposantes(eclairci(R), eclairci(G), eclairci(B));
  }
  TypeCouleurTSL tsl = RgbVersTsl(ACouleur);
  // The floor can also raise a weak saturation: 200 becomes 100, but 20 becomes 60.
  tsl.Saturation = static_cast<uint16_t>(std::max(int32_t{tsl.Saturation} - 100, 60));
  if (tsl.Luminance < 140) {
    tsl.Luminance = 160;
  } else if (tsl.Luminance < 160) {
    tsl.Luminance = 200;
  } else {
    tsl.Luminance = 220;
  }
  return TslVersRgb(tsl);
}

TColor AjusterCouleur(bool AActif, TColor ACouleur, int32_t APourcentLuminance, int32_t APourcentSaturation) {
  if (!AActif) return ACouleur;
  TypeCouleurTSL tsl = RgbVersTsl(ACouleur);
  tsl.Luminance = SurEchelleTSL(int64_t{tsl.Luminance} * APourcentLuminance / 100);
  tsl.Saturation = SurEchelleTSL(int64_t{tsl.Saturation} * APourcentSaturation / 100);
  return TslVersRgb(tsl);
}

// Widened before the negation, because the lowest int32_t has no 32-bit opposite.
TColor AssombrirCouleur(TColor ACouleur, int32_t AQuantite) { return DecalerLuminance(ACouleur, -int64_t{AQuantite}); }

TColor EclaircirCouleur(TColor ACouleur, int32_t AQuantite) { return DecalerLuminance(ACouleur, AQuantite); }

double LuminanceRelative(TColor ACouleur) {
  const auto [R, G, B] = ComposantesCouleurReelle(ACouleur);
  return 0.2126 * ComposanteLineaire(R) + 0.7152 * ComposanteLineaire(G) + 0.0722 * ComposanteLineaire(B);
}

double RapportContraste(TColor ACouleur1, TColor ACouleur2) {
  // The 0.05 terms keep the divisor above zero for black. White against black gives 1.05 / 0.05 =
  // 21, and inverting a ratio below 1 makes the argument order irrelevant.
  const double rapport = (LuminanceRelative(ACouleur1) + 0.05) / (LuminanceRelative(ACouleur2) + 0.05);
  return rapport < 1.0 ? 1.0 / rapport : rapport;
}

TColor CouleurTexteLisible(TColor ACouleurFond) {
  // White is kept up to a background luminance of about 0.183, as 1.05 / 4.5 is about 0.233.
  return RapportContraste(ACouleurFond, clWhite) >= 4.5 ? clWhite : clBlack;
}

}  // namespace ql
