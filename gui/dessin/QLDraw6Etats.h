// The face of a button in one of six states, over the neutral greys of the
// current colour set and theme.
#pragma once

#include <array>
#include <cstdint>

#include "framework/dessin/Canvas.h"

namespace ql {

enum TypeEtat6 : uint8_t {
  e6Normal,
  e6Desactive,
  e6Enfonce,
  e6Selectionne,
  e6Survole,
  e6SelectionneSurvole,
};

// The outline of a button with cut corners: nine points, the last the first.
std::array<TPoint, 9> PolygoneCoinsCoupes(const TRect& ARect);

// AGarderFonce keeps a pressed face dark (a glyph without caption). clNone
// colours take the defaults of the state.
void DessinerFond6Etats(TCanvas& ACanvas, const TRect& ARect, uint8_t AEtat, bool AAvecBord, bool AGarderFonce,
                        TColor ABrushColor, TColor AFontColor, TColor APressedFontColor);

}  // namespace ql
