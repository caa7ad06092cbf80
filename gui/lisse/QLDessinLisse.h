// Anti-aliased drawing on a canvas: the canvas's pen, brush and colours
// turned into the values of its anti-aliased context (TGraphiqueGP,
// framework/dessin/GraphiqueLisse.h), one wrapper per primitive, and the
// skin's composite shapes: the pill, tabs rounded on one side, rounded
// rectangles with thick borders, the check box, radio button and switch, the
// pointed label, the pill button with an image, three dots and the plus in a
// circle.
//
// Angles are in degrees, clockwise. Every wrapper saves the canvas's state
// (SaveDC) and restores it before returning, so pen, brush, font and clip
// are as they were, except where a routine says otherwise. A routine
// without a context of its own makes one (CreerGraphiqueGDIPlus) and draws
// nothing on a canvas that has none. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "framework/dessin/Canvas.h"
#include "framework/dessin/GraphiqueLisse.h"
#include "framework/dessin/QLDrawTypes.h"

namespace ql {

// Round(AValeur) as the skin's arithmetic rounds: halves to even.
[[nodiscard]] int32_t ArrondiPair(double AValeur);

// The canvas's context with smoothing 5, compositing quality 2 and pixel
// offset 4; nil for a canvas without one.
[[nodiscard]] std::unique_ptr<TGraphiqueGP> CreerGraphiqueGDIPlus(TCanvas& ACanvas);

// AColor resolved to RGB (system colours too), opaque; an AAlpha other
// than 0 replaces the alpha (0 means opaque).
[[nodiscard]] TCouleurARGB CouleurGP(TColor ACouleur, uint8_t AAlpha);
// The pen's colour (opaque), width and dash; clear and inside-frame draw
// solid, a user style is custom.
[[nodiscard]] TStyloGP CreerStyloGP(const TPen& APen);
// AHachure HachureUnie: solid, the brush colour with AAlpha; another value
// is that hatch style, the pen colour (opaque) over the brush colour with
// AAlpha.
inline constexpr int32_t HachureUnie = 53;
[[nodiscard]] TPinceauGP CreerPinceauGP(const TCanvas& ACanvas, int32_t AHachure, uint8_t AAlpha);

[[nodiscard]] TRectGP RectangleGP(const TRect& ARect);
// ARect inset on every side by ceil(w / 2), w the canvas's pen width, so a
// stroke of width w stays inside.
[[nodiscard]] TRectGP RectangleGPInterieur(const TCanvas& ACanvas, const TRect& ARect);
[[nodiscard]] TRect RectangleDepuisGP(const TRectGP& ARect);

// The wrappers: outlines with the canvas's pen, fills with CreerPinceauGP
// (nothing when the brush is clear); outlined shapes inside
// RectangleGPInterieur, filled ones over the whole rectangle.
void DessinerLignesGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, std::span<const TPoint> APoints);
void RemplirPolygoneGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, std::span<const TPoint> APoints, uint8_t AAlpha,
                       int32_t AHachure = HachureUnie);
void RemplirSecteurGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect, float ADebut, float ABalayage,
                      uint8_t AAlpha, int32_t AHachure = HachureUnie);
void DessinerArcGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect, float ADebut, float ABalayage);
void DessinerSecteurGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect, float ADebut,
                       float ABalayage);
void RemplirEllipseGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect, uint8_t AAlpha,
                      int32_t AHachure = HachureUnie);
void DessinerEllipseGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect);
// With the pixel offset mode at its default for the call.
void DessinerLigneGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, TPoint ADepuis, TPoint AVers);
// Pixel offset at its default for the call: the fill unless the brush is
// clear, then the outline unless the pen is clear.
void DessinerRectangleGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect, uint8_t AAlpha,
                         int32_t AHachure = HachureUnie);

// Composite shapes.
void DessinerPilule(TCanvas& ACanvas, const TRect& ARect, uint8_t AAlpha);
// ACote: 0 top corners rounded, 1 right, 2 bottom, 3 left; filled, no
// outline; ARayon at 96 dpi.
void DessinerOngletArrondi(TCanvas& ACanvas, const TRect& ARect, uint8_t ACote, int32_t ARayon, uint8_t AAlpha);
// A pen of width w draws 2w - 1 one-pixel outlines stepping inwards.
void DessinerRectangleArrondi(TCanvas& ACanvas, const TRect& ARect, uint8_t AAlpha, int32_t ARayon);
void CouleursCaseACocher(const TypeEtatDessinCaseACocher& AEtat, TColor& ACadre, TColor& AMarque, TColor& AFond);
void DessinerCaseACocher(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect,
                         const TypeEtatDessinCaseACocher& AEtat);
// Leaves the canvas's pen in the frame colour, Round(width × 0.1) wide.
void DessinerBoutonRadio(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect,
                         const TypeEtatDessinCaseACocher& AEtat);
void DessinerInterrupteur(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect,
                          const TypeEtatDessinCaseACocher& AEtat, int32_t ALargeurPlume);
// ACote 0: the point on the left at AAncre; 1: on the right. AMaxLargeur 0
// never shortens. Answers the label's inner rectangle.
TRect DessinerEtiquetteFleche(TGraphiqueGP& AGraphique, TCanvas& ACanvas, TPoint AAncre, int32_t AMaxLargeur,
                              const String& ATexte, uint8_t ACote, TColor ACouleurFond, TColor ACouleurPlume);
// ACoteImage 0: the image left of the text, 1: right, 2: nothing drawn.
void DessinerBoutonPilule(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect, const String& ATexte,
                          const TGraphic* AImage, uint8_t ACoteImage);
// ACouleur clNone: the enabled text colour.
void DessinerTroisPoints(TCanvas& ACanvas, const TRect& ARect, int32_t ATaillePoint, TColor ACouleur);
// Leaves the canvas's pen one pixel wide.
void DessinerPlusCercle(TGraphiqueGP& AGraphique, TCanvas& ACanvas, TColor ACouleur, const TRect& ARect);

}  // namespace ql
