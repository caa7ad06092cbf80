/*
 * Keeps a bitmap's pixels in a QImage, null for an empty size, and draws on it through a canvas
 * created on first use. The canvas points at that image, so it is ended before the image is
 * replaced or its rows are handed out for writing. A reference obtained from Canvas() must
 * therefore be fetched again after such a call. The mask and the image to draw are separate images
 * computed from the pixels.
 */
#include "gui/dessin/Bitmap.h"

#include <QPainter>
#include <algorithm>

#include "gui/base/ConversionsQt.h"

namespace ql {

namespace {

QImage::Format FormatQtBitmap(TPixelFormat AFormat) {
  // BGR888 lays out blue, green, red in three bytes; the other formats take four bytes a pixel.
  // Code that uses ScanLine depends on this layout.
  return AFormat == TPixelFormat::pf24bit ? QImage::Format_BGR888 : QImage::Format_ARGB32;
}

QImage ImageNoireBitmap(int32_t ALargeur, int32_t AHauteur, TPixelFormat AFormat) {
  if (ALargeur <= 0 || AHauteur <= 0) return {};
  QImage image(ALargeur, AHauteur, FormatQtBitmap(AFormat));
  image.fill(0);
  return image;
}

}  // namespace

TBitmap::TBitmap(int32_t ALargeur, int32_t AHauteur, TPixelFormat AFormat)
    : FImage(ImageNoireBitmap(ALargeur, AHauteur, AFormat)), FFormat(AFormat) {}

TBitmap::~TBitmap() { TerminerCanvas(); }

void TBitmap::TerminerCanvas() { FCanvas.reset(); }

void TBitmap::SetSize(int32_t ALargeur, int32_t AHauteur) {
  if (ALargeur == GetWidth() && AHauteur == GetHeight()) return;
  TerminerCanvas();
  QImage nouvelle = ImageNoireBitmap(ALargeur, AHauteur, FFormat);
  if (!nouvelle.isNull() && !FImage.isNull()) {
    QPainter peintre(&nouvelle);
    // Replaces pixels, alpha included, instead of blending them. Going from 10x10 to 20x5 keeps
    // rows 0 to 4 and leaves columns 10 to 19 at zero.
    peintre.setCompositionMode(QPainter::CompositionMode_Source);
    peintre.drawImage(0, 0, FImage);
  }
  FImage = std::move(nouvelle);
}

void TBitmap::SetPixelFormat(TPixelFormat AFormat) {
  if (AFormat == FFormat) return;
  TerminerCanvas();
  FFormat = AFormat;
  if (!FImage.isNull()) FImage = FImage.convertToFormat(FormatQtBitmap(AFormat));
}

void TBitmap::AssignerImage(const QImage& AImage) {
  TerminerCanvas();
  FImage = AImage.isNull() ? QImage() : AImage.convertToFormat(FormatQtBitmap(FFormat));
}

uint8_t* TBitmap::ScanLine(int32_t Y) {
  TerminerCanvas();
  if (Y < 0 || Y >= GetHeight()) return nullptr;
  return FImage.scanLine(Y);
}

const uint8_t* TBitmap::ScanLine(int32_t Y) const {
  if (Y < 0 || Y >= GetHeight()) return nullptr;
  return FImage.constScanLine(Y);
}

TColor TBitmap::GetPixel(int32_t X, int32_t Y) const {
  if (X < 0 || Y < 0 || X >= GetWidth() || Y >= GetHeight()) return clNone;
  return CouleurDepuisQt(FImage.pixelColor(X, Y));
}

TCanvasQt& TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvasQt>(&FImage);
  return *FCanvas;
}

TColor TBitmap::GetTransparentColor() const {
  // clDefault stands for "not chosen": the bottom left pixel then decides, (0,9) in an image 10
  // high.
  if (FCouleurTransparente != clDefault) return FCouleurTransparente;
  return GetHeight() > 0 ? GetPixel(0, GetHeight() - 1) : clBlack;
}

QImage TBitmap::Masque() const {
  QImage masque(GetWidth(), GetHeight(), QImage::Format_Mono);
  masque.fill(0);
  const TColor transparente = CouleurEnRgb(GetTransparentColor()) & 0x00FFFFFF;
  for (int32_t y = 0; y < GetHeight(); ++y) {
    for (int32_t x = 0; x < GetWidth(); ++x) {
      if (GetPixel(x, y) == transparente) masque.setPixel(x, y, 1);
    }
  }
  return masque;
}

QImage TBitmap::ImageDessinee() const {
  // Without a defined alpha, the fourth byte means nothing: passing through RGB32 makes every
  // pixel opaque.
  QImage image = (FFormat == TPixelFormat::pf32bit && !FAlphaDefini) ? FImage.convertToFormat(QImage::Format_RGB32)
                                                                     : FImage;
  image = image.convertToFormat(QImage::Format_ARGB32);
  if (FTransparent) {
    // Compared without alpha, and before premultiplying, which would change the colours of
    // translucent pixels: a red of 255 at alpha 128 becomes 128 and would no longer match.
    const QRgb transparente = CouleurQt(GetTransparentColor()).rgb() & 0x00FFFFFF;
    for (int32_t y = 0; y < image.height(); ++y) {
      auto* ligne = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int32_t x = 0; x < image.width(); ++x) {
        if ((ligne[x] & 0x00FFFFFF) == transparente) ligne[x] = 0;
      }
    }
  }
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace ql
