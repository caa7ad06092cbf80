// Colour maths over the canvas's colours and bitmaps: the RGB integer (red in
// the high byte, 0x00RRGGBB) against TColor (blue in the high byte),
// hue-saturation-value triples (degrees and whole percents, computed in
// single precision with halves rounded to even), grey and equality tests,
// the dominant colour of a bitmap, and piecewise-linear curves over 2D
// points. No shared state.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/graphique/Droite2D.h"
#include "framework/graphique/Point2D.h"
#include "framework/valeurs/CouleursSysteme.h"
#include "gui/dessin/Bitmap.h"

namespace ql {

// Four bytes in this order; read as a little-endian integer: 0x00RRGGBB.
struct TypeCouleurRGB {
  uint8_t Bleu = 0;
  uint8_t Vert = 0;
  uint8_t Rouge = 0;
  uint8_t Reserved = 0;
  friend constexpr bool operator==(const TypeCouleurRGB&, const TypeCouleurRGB&) = default;
};
static_assert(sizeof(TypeCouleurRGB) == 4);

class TUtilitairesCouleur {
 public:
  TUtilitairesCouleur() = delete;

  // 0x00BBGGRR to 0x00RRGGBB (the high byte dropped).
  [[nodiscard]] static uint32_t GetRGB(TColor ACouleur);
  // Each component modulo 256.
  [[nodiscard]] static TColor SetRGB(int32_t R, int32_t G, int32_t B);
  // From the bytes of an RGB integer or a 32-bit pixel (alpha ignored).
  [[nodiscard]] static TColor SetRGB(uint32_t ARgb);
  // Hue 0-360, saturation and value 0-100, whole values.
  static void RGBtoHSV(TColor ACouleur, double& ATeinte, double& ASaturation, double& AValeur);
  [[nodiscard]] static TColor HSVtoRGB(double ATeinte, double ASaturation, double AValeur);
  [[nodiscard]] static bool EstUnNiveauDeGris(TColor ACouleur);
  // The three low bytes are equal.
  [[nodiscard]] static bool CouleursIdentique(TColor A, TColor B);
  // The most frequent colour (alpha ignored), the first to reach that count
  // in memory order winning a tie; 0 for an empty bitmap. The bitmap becomes
  // 32 bits per pixel.
  [[nodiscard]] static TColor CouleurDominante(TBitmap& ABitmap);
};

// A curve through points kept sorted by x (one per x), read on the straight
// line through the segment around x (extrapolated outside).
class TDroitesParMorceaux {
 public:
  // A point at an x already present is ignored.
  void AjoutePoint(double X, double Y);
  // False with fewer than two points or on a vertical segment.
  [[nodiscard]] bool CalculeYFromX(double X, double& Y);
  [[nodiscard]] int32_t NombrePoints() const { return static_cast<int32_t>(FListePoints.size()); }

 private:
  std::vector<TPoint2D> FListePoints;
  // The lines through consecutive points, built on demand.
  std::vector<TDroite2D> FListeEquations;
};

}  // namespace ql
