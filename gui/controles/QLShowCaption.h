// The caption drawn inside forms, frames and panels: its font by format,
// filled background, 2-pixel (scaled) side margins, the text aligned in
// what is left. Over the canvas and the text helpers; main thread only.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/dessin/Canvas.h"
#include "framework/valeurs/Type_Rect.h"

namespace ql {

enum TypePCaptionFormat : uint8_t { pcfDefault, pcfMainInformation, pcfCustomized };

// Horizontal alignment: 0 left, 1 right, 2 centre; vertical: 0 top,
// 1 bottom, 2 centre.
using TAlignementLegende = uint8_t;

// pcfDefault: the default skin font; pcfMainInformation: Arial 8 bold in the
// window text colour; pcfCustomized: the canvas's font stays.
void AppliquerPoliceLegende(TCanvas& ACanvas, TypePCaptionFormat AFormat);

// Draws ATexte in ARect over ACouleurFond and answers in ADessine the
// rectangle the text took; an empty text paints nothing and answers an
// empty rectangle.
void DessinerLegende(TCanvas& ACanvas, TColor ACouleurFond, const TRect& ARect, const String& ATexte,
                     TAlignementLegende AAlignementH, TAlignementLegende AAlignementV, TypePCaptionFormat AFormat,
                     TRect& ADessine);

}  // namespace ql
