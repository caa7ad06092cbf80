// Free drawing routines over a canvas, without anti-aliasing: the canvas
// state saved and restored, translucent fills, outlined shapes, check boxes
// and radio buttons, triangles and arrows pointing a way, list bullets.
// Sizes are in pixels as given: callers scale them. Every routine but
// DessinerForme leaves the pen and brush colours and styles as it found
// them. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "framework/dessin/Canvas.h"
#include "framework/dessin/QLDrawTypes.h"

namespace ql {

struct TypeEtatCanevas {
  TColor CouleurStylo = clBlack;
  TColor CouleurPinceau = clWhite;
  TBrushStyle StylePinceau = bsSolid;
  TPenStyle StyleStylo = psSolid;
};
void SauverEtatCanevas(const TCanvas& ACanvas, TypeEtatCanevas& AEtat);
void RestaurerEtatCanevas(TCanvas& ACanvas, const TypeEtatCanevas& AEtat);

// AColor blended over the rectangle at the constant opacity AAlpha, then
// framed with AFrameColor unless clNone; nothing for an empty rectangle.
void RemplirRectangleTransparent(TCanvas& ACanvas, uint8_t AAlpha, const TRect& ARect, TColor AFrameColor,
                                 TColor AColor);
// The drop-target overlay: red when refused, green when accepted.
void RemplirRectangleAcceptation(TCanvas& ACanvas, const TRect& ARect, bool AAccepte);

enum TypeFormeCanevas : uint8_t { fcRectangle, fcEllipse };
// The shape over (X, Y, X+W, Y+H) with a solid pen, colours set unless
// clNone; answers that rectangle. Leaves the state as it set it.
TRect DessinerForme(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ALargeur, int32_t AHauteur,
                    TypeFormeCanevas AForme, TColor APenColor, TColor ABrushColor);

using TypeEtatCaseCocher = TypeEtatDessinCaseACocher;
// The check mark is 2w one-pixel strokes, w the pen width on entry; the pen
// width is 1 afterwards.
TRect DessinerCaseACocherSimple(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ATaille,
                                const TypeEtatCaseCocher& AEtat);
// The size made odd, rounding up.
TRect DessinerBoutonRadioSimple(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ATaille,
                                const TypeEtatCaseCocher& AEtat);

enum TypeDirectionTriangle : uint8_t { dtGauche, dtDroite, dtHaut, dtBas, dtCoin };
// Another direction draws nothing and answers an empty size or rectangle.
TSize TailleTriangle(int32_t ATaille, uint8_t ADirection);
TRect DessinerTriangle(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ATaille, uint8_t ADirection,
                       TColor APenColor, TColor ABrushColor);
// Placed in the rectangle: 0 left (top), 1 right (bottom), 2 centred.
TRect DessinerTriangleDansRect(TCanvas& ACanvas, const TRect& ARect, int32_t ATaille, uint8_t ADirection,
                               uint8_t AHAlign, uint8_t AVAlign, TColor APenColor, TColor ABrushColor);
// The seven points of an arrow (dtCoin and others: none).
bool PointsFleche(int32_t X, int32_t Y, int32_t ATaille, uint8_t ADirection, std::array<TPoint, 7>& APoints);
TRect DessinerFleche(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ATaille, uint8_t ADirection,
                     TColor APenColor, TColor ABrushColor);

enum TypePuce : uint8_t { puCarre, puRond, puTiret, puTrait, puFleche };
TRect DessinerPuce(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ATaille, uint8_t AGenre, TColor APenColor,
                   TColor ABrushColor);

}  // namespace ql
