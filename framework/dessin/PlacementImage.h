// Pictures placed in rectangles: aligned, shrunk in proportion to fit,
// never enlarged. Over TCanvas and TGraphic only, so that a recording
// canvas places them as a drawing one does.
#pragma once

#include <cstdint>

#include "framework/dessin/Canvas.h"
#include "framework/valeurs/Type_Rect.h"

namespace ql {

// Horizontal alignment: 0 left, 1 right, 2 centre; vertical: 0 top,
// 1 bottom, 2 middle.
inline constexpr uint8_t kImageAGauche = 0;
inline constexpr uint8_t kImageADroite = 1;
inline constexpr uint8_t kImageCentreeH = 2;
inline constexpr uint8_t kImageEnHaut = 0;
inline constexpr uint8_t kImageEnBas = 1;
inline constexpr uint8_t kImageCentreeV = 2;

// A rectangle of ALargeur × AHauteur placed in ARect. Centred, the edges
// each move inwards by half the room left, so an odd remainder leaves the
// result one pixel wider; another alignment value leaves that direction as
// ARect has it.
[[nodiscard]] TRect AlignerRectangle(int32_t ALargeur, int32_t AHauteur, const TRect& ARect,
                                     uint8_t AAlignementH, uint8_t AAlignementV);

// The rectangle AImage takes in ARect: its own size, shrunk in proportion
// when the rectangle is narrower or lower, then aligned. False, and a
// zero-width rectangle at ARect's left edge, when there is nothing to draw
// (no image, an empty one, a rectangle less than one pixel wide or high).
[[nodiscard]] bool CalculerRectImage(const TRect& ARect, const TGraphic* AImage, uint8_t AAlignementH,
                                     uint8_t AAlignementV, TRect& AResultat);

// Draws AImage in its placed rectangle: unscaled at its top-left corner when
// the rectangle holds the whole image, else stretched into it. Answers that
// rectangle.
TRect DessinerImagePng(TCanvas& ACanvas, const TRect& ARect, const TGraphic* AImage, uint8_t AAlignementH,
                       uint8_t AAlignementV);

}  // namespace ql
