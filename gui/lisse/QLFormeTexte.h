// A small badge with a short bold text centred in it: rectangle, rounded
// rectangle, diamond, circle, triangle, "T" card, pentagon, hexagon or
// octagon, drawn plainly or anti-aliased, or only laid out. The skinned
// list's shape cells and the icon-font glyphs in badges use it. Main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/dessin/Canvas.h"
#include "framework/dessin/QLDrawTypes.h"

namespace ql {

struct TypeResultatForme {
  TRect RectTexte;     // where the text's ink goes
  TRect RectForme;     // the shape's box as laid out (before clipping)
  TColor CouleurStylo = clNone;
  TColor CouleurFond = clNone;
  friend bool operator==(const TypeResultatForme&, const TypeResultatForme&) = default;
};

// Lays out ATexte in a badge of AForme over ARect and, unless ACalculSeul,
// draws it (anti-aliased with AAntiCrenelage). The font's character height
// is 2/3 of the rectangle's height for diamonds and triangles, 3/4 for the
// others (Round, halves to even), "Small Fonts" below 11; the text shrinks
// for fixed rectangles and, from two characters, for shapes that do not
// widen, and loses its last characters (never the first) while it is wider
// than the rectangle less the margins. Rectangles widen to their text (at
// least square), circles are as high as wide; the drawing is clipped back
// to ARect's size. The canvas's font, brush and pen colour come back after;
// its pen is one pixel wide. With ACalculSeul the canvas is left exactly as
// it was.
TypeResultatForme DessinerFormeAvecTexte(TCanvas& ACanvas, TypeCharShape AForme, const TRect& ARect,
                                         const TCtrlColors& ACouleurs, const String& ATexte,
                                         TypePerimetre APerimetre, bool ACalculSeul, bool AAntiCrenelage);

// The ACoins corners of the regular polygon inscribed in the square of
// ARect's width at its top-left, from AAngleDepart (radians, clockwise),
// the first repeated at the end.
[[nodiscard]] std::vector<TPoint> PointsPolygoneRegulier(const TRect& ARect, int32_t ACoins, double AAngleDepart);

}  // namespace ql
