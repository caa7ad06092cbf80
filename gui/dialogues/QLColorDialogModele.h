// What the colour dialog keeps apart from its controls: the 61 cells of its
// honeycomb palette, and the sixteen custom colour swatches read from and
// written to their text lines "Color<A..P>=<8 hexadecimal digits>".
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ListeChaines.h"
#include "framework/valeurs/CouleursSysteme.h"
#include "framework/valeurs/Type_Point.h"

namespace ql {

// One palette cell: its outline (eight points) and its colour.
struct TPolygoneQuorlane {
  std::array<TPoint, 8> FPoints{};
  TColor FColor = clBlack;
};

// The palette's size in pixels at 96 dpi.
inline constexpr int32_t kLargeurPalette = 234;
inline constexpr int32_t kHauteurPalette = 196;
inline constexpr int32_t kNombreCouleursPersonnalisees = 16;

// The 61 cells, row by row from the top (rows of 5, 6 ... 9 ... 5 cells).
[[nodiscard]] std::vector<TPolygoneQuorlane> CellulesPalette();
// The first cell whose outline holds (X, Y); nil between cells.
[[nodiscard]] const TPolygoneQuorlane* CelluleEn(const std::vector<TPolygoneQuorlane>& ACellules, int32_t X,
                                                 int32_t Y);

// The sixteen swatches, white when empty.
class TCouleursPersonnalisees {
 public:
  TCouleursPersonnalisees() { FCouleurs.fill(clWhite); }

  [[nodiscard]] TColor Couleur(int32_t AIndex) const { return FCouleurs.at(static_cast<size_t>(AIndex)); }
  [[nodiscard]] bool Contient(TColor ACouleur) const;
  // The first min(count, 16) lines: the hexadecimal text after the first "="
  // (white when "=" is missing or first); a colour already held is skipped,
  // another goes into the next swatch. A text that is not hexadecimal raises
  // EConvertError.
  void Charger(const TStringList& ALignes);
  // Sixteen lines, ColorA to ColorP, in swatch order.
  void Enregistrer(TStringList& ALignes) const;
  // Nothing when a swatch holds the colour; else the first white one takes
  // it, or the sixteenth when none is white.
  void Ajouter(TColor ACouleur);

 private:
  std::array<TColor, kNombreCouleursPersonnalisees> FCouleurs{};
  int32_t FSuivante = 0;
};

}  // namespace ql
