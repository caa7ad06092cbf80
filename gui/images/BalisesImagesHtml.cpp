/*
 * Turns pictures into HTML image tags that hold their own PNG bytes in base64, so the markup needs
 * no separate picture file. A glyph is painted into a bitmap, moved into a PNG image, then passes
 * through the same encoder as a loaded picture.
 */
#include "gui/images/BalisesImagesHtml.h"

#include <QBuffer>
#include <QByteArray>
#include <memory>

#include "framework/base/Base64.h"
#include "framework/base/Format.h"
#include "framework/dessin/QLTabulaFontCombinaisons.h"
#include "gui/dessin/TraitementImages.h"
#include "gui/images/QLPNGImage.h"
#include "gui/lisse/QLDrawTabulaFont.h"

namespace ql {

namespace {

String BaliseOctetsPng(const QImage& AImage) {
  QByteArray octets;
  QBuffer tampon(&octets);
  // The PNG is written to memory; a failed opening or encoding gives an empty string, not a tag
  // without data.
  if (!tampon.open(QIODevice::WriteOnly) || !AImage.save(&tampon, "PNG")) return String();
  return Format(u"<img src=\"data:image/png;base64,%s\"/>",
                OctetsEnBase64(octets.constData(), static_cast<size_t>(octets.size())));
}

}  // namespace

String BalisePngBase64(const TQLPngImage* APng) {
  if (APng == nullptr || APng->Empty()) return String();
  // Encoding the clone keeps the screen's enlargement out of the markup. The name is required
  // because the clone is loaded again from its resource.
  if (APng->FUpscaled && !APng->FNomRessource.empty()) {
    try {
      const std::unique_ptr<TQLPngImage> clone = APng->CloneNoDPI();
      return BaliseOctetsPng(clone->Image());
    } catch (const Exception&) {
      // The resource went away: the image as it is.
    }
  }
  return BaliseOctetsPng(APng->Image());
}

String BaliseImageGlyphe(int32_t ATaille, char16_t ACode, TColor ACouleur) {
  if (ATaille < 1 || ATaille > kDimensionMaxImage) return String();
  TQLPngImage image;
  TBitmap fond(ATaille, ATaille, TPixelFormat::pf24bit);
  TCanvasQt& canvas = fond.Canvas();
  canvas.SetBrush({clWhite, bsSolid});
  canvas.FillRect(TRect{0, 0, ATaille, ATaille});
  static_cast<void>(DessinerGlypheTabulaFont(canvas, TRect{0, 0, ATaille, ATaille},
                                             TypeInfoChar::CreateBasic(ACode, ACouleur, efsNormal, rNormal),
                                             kGlypheCentreH, kGlypheCentreV, clNone));
  // Assigning a bitmap clears FUpscaled and the name, so BalisePngBase64 encodes these pixels
  // directly.
  image.Assign(fond);
  return BalisePngBase64(&image);
}

}  // namespace ql
