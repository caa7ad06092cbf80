// The bitmap the drawing routines use: pixels in memory, 24 or 32 bits, read
// and written by scan line or through its canvas, drawn on another canvas
// with an optional transparent colour.
//
// Scan lines hold the system's byte order: blue, green, red (and alpha in
// 32 bits) for each pixel from the left. A new or resized bitmap is black.
// Its canvas draws on its pixels; asking for a scan line ends the canvas's
// drawing first (the next Canvas() starts a new one, with a new state).
// A 32-bit bitmap is drawn opaque unless its alpha is declared
// (SetAlphaDefini): its pixels then carry their own, not premultiplied.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>

#include "framework/dessin/Canvas.h"
#include "gui/dessin/CanvasQt.h"

namespace ql {

enum class TPixelFormat : uint8_t { pf24bit, pf32bit };

class TBitmap : public TGraphic {
 public:
  TBitmap() = default;
  TBitmap(int32_t ALargeur, int32_t AHauteur, TPixelFormat AFormat = TPixelFormat::pf32bit);
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int32_t GetWidth() const override { return FImage.width(); }
  int32_t GetHeight() const override { return FImage.height(); }
  // Keeps the pixels that still fit; the rest is black.
  void SetSize(int32_t ALargeur, int32_t AHauteur);
  TPixelFormat GetPixelFormat() const { return FFormat; }
  // Converts the pixels.
  void SetPixelFormat(TPixelFormat AFormat);
  // Takes AImage's size and pixels, converted to the bitmap's format.
  void AssignerImage(const QImage& AImage);
  bool GetAlphaDefini() const { return FAlphaDefini; }
  void SetAlphaDefini(bool AAlphaDefini) { FAlphaDefini = AAlphaDefini; }

  // The first byte of line Y (0 at the top); nil outside the bitmap.
  uint8_t* ScanLine(int32_t Y);
  const uint8_t* ScanLine(int32_t Y) const;
  TColor GetPixel(int32_t X, int32_t Y) const;

  TCanvasQt& Canvas();

  // With Transparent, the pixels of the transparent colour are left out when
  // the bitmap is drawn. clDefault (the default) takes the bottom-left
  // pixel's colour.
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool ATransparent) { FTransparent = ATransparent; }
  TColor GetTransparentColor() const;
  void SetTransparentColor(TColor ACouleur) { FCouleurTransparente = ACouleur; }
  // One bit per pixel, set where the transparent colour is (whatever
  // Transparent says).
  QImage Masque() const;

  // What a canvas draws: premultiplied 32 bits, the transparent colour (when
  // Transparent) and an undeclared alpha taken into account.
  QImage ImageDessinee() const;
  // The pixels as they are stored (Format_BGR888 or Format_ARGB32).
  const QImage& Image() const { return FImage; }

 private:
  void TerminerCanvas();

  QImage FImage;
  TPixelFormat FFormat = TPixelFormat::pf32bit;
  bool FAlphaDefini = false;
  bool FTransparent = false;
  TColor FCouleurTransparente = clDefault;
  std::unique_ptr<TCanvasQt> FCanvas;
};

}  // namespace ql
