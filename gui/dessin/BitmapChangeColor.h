// Recolours a bitmap towards target colours: from pairs of a source colour
// and a wanted one it derives a hue and two piecewise-linear curves (value
// and saturation) and maps every other pixel through them, keeping greys,
// black, white and the transparent colour. Each new colour is computed once
// and kept in the association, for later pixels and later calls. No shared
// state.
#pragma once

#include <cstdint>

#include "framework/containers/AssociationCardinalCardinal.h"
#include "gui/dessin/Bitmap.h"
#include "gui/dessin/UtilitairesCouleur.h"

namespace ql {

class TBitmapChangeColor {
 public:
  TBitmapChangeColor();

  bool Transparent = true;
  bool IgnoreGris = true;
  // Only the colours listed in the association change.
  bool ChangeSeulementCouleursDuJeuDeCouleur = false;

  // Adds or replaces the pair; a destination of 0 removes the source's.
  void AjouterCouleursEnCorrespondance(TColor ASource, TColor ADestination);
  [[nodiscard]] TColor GetTransparentColor() const;
  void SetTransparentColor(TColor ACouleur);
  [[nodiscard]] double Teinte() const { return FTeinte; }
  // Recolours ABitmap in place (made 32 bits per pixel; new pixels get an
  // alpha of 0). False for an empty bitmap.
  bool ChangeImage(TBitmap& ABitmap);

 private:
  void ConstruireCourbes();

  TypeCouleurRGB FColorTransparent{0xFF, 0x00, 0xFF, 0};
  double FTeinte = 0;
  TDroitesParMorceaux FCourbeValeur;
  TDroitesParMorceaux FCourbeSaturation;
  TObjetPossede<TAssociationCardinalCardinal> FAssociationCouleurs;
};

}  // namespace ql
