// Colour conversions between RGB and the hue-luminance-saturation space of
// the system's colour dialog (each on 0 to 240), the lighter, darker and
// softer shades drawn controls derive from their base colours, and the
// contrast ratio of the Web Content Accessibility Guidelines with the
// readable text colour it picks. Every function resolves a system colour to
// its RGB value first (CouleurReelle), except AjusterCouleur when inactive.
#pragma once

#include <cstdint>

#include "framework/valeurs/CouleursSysteme.h"

namespace ql {

// Hue, luminance and saturation, each on 0 to 240 (hue 240 is hue 0). An
// achromatic colour has saturation 0 and hue 160.
struct TypeCouleurTSL {
  uint16_t Teinte = 0;
  uint16_t Luminance = 0;
  uint16_t Saturation = 0;

  friend constexpr bool operator==(const TypeCouleurTSL&, const TypeCouleurTSL&) = default;
};

inline constexpr uint16_t kEchelleTSL = 240;

TypeCouleurTSL RgbVersTsl(TColor ACouleur);
// The RGB colour of a triple. Values off the scale are brought onto it
// first: a hue past 240 turns round, a luminance or saturation above 240
// counts as 240.
TColor TslVersRgb(const TypeCouleurTSL& ATsl);

// The colour's RGB bytes, and true when it is near grey: no two components
// more than 9 apart, or else a saturation below 8.
bool EstCouleurGrisatre(TColor ACouleur, uint8_t& ARouge, uint8_t& AVert, uint8_t& ABleu);

// A light, soft variant: a near-grey colour gets 50 on each component, kept
// within 180 to 255; another loses 100 of saturation (keeping at least 60)
// and takes the luminance 160, 200 or 220 (from below 140, below 160, or
// more), its hue kept.
TColor CouleurPastel(TColor ACouleur);

// Without AActif, the colour exactly as given (a system colour stays one);
// with it, the luminance and the saturation scaled by their percentages
// (kept within 0 to 240), the hue kept.
TColor AjusterCouleur(bool AActif, TColor ACouleur, int32_t APourcentLuminance, int32_t APourcentSaturation);

// The colour with its luminance lowered (raised) by AQuantite, kept within 0
// to 240.
TColor AssombrirCouleur(TColor ACouleur, int32_t AQuantite);
TColor EclaircirCouleur(TColor ACouleur, int32_t AQuantite);

// The sRGB relative luminance, 0.0 (black) to 1.0 (white).
double LuminanceRelative(TColor ACouleur);
// (L1 + 0.05) / (L2 + 0.05) of the lighter over the darker: at least 1.0.
double RapportContraste(TColor ACouleur1, TColor ACouleur2);
// clWhite when white reaches a contrast ratio of 4.5 on the background,
// else clBlack.
TColor CouleurTexteLisible(TColor ACouleurFond);

}  // namespace ql
