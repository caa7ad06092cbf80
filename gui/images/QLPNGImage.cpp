/*
 * Loads PNG, JPEG and BMP resources into bitmaps under one size check, and gives PNG images their
 * enlargement, treatment and cloning. A PNG load goes from the resource's bytes to the header's
 * colour type, then to the decoded pixels, with the density step last. Clones are not pixel
 * copies: they load the resource again and rerun the treatment, so FNomRessource and FTraitement
 * must stay in step with the pixels. Assigning a plain bitmap cuts that link by clearing both.
 */
#include "gui/images/QLPNGImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <array>
#include <cstring>

#include "framework/base/Format.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "framework/systeme/AidesDebogage.h"
#include "gui/controles/QLDpi.h"
#include "gui/dessin/CanvasQt.h"
#include "gui/dessin/TraitementImages.h"

namespace ql {

namespace {

constexpr std::array<uint8_t, 8> kSignaturePng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The colour type's offset: the signature, the IHDR chunk's length and
// type, the width, height and bit depth.
constexpr size_t kPositionTypeCouleurPng = 8 + 4 + 4 + 4 + 4 + 1;
// 96 pixels per inch in dots per metre, as Qt keeps an image's resolution.
constexpr int kPointsParMetre96 = 3780;

[[noreturn]] void LeverImageIncorrecte(StringView ANom) {
  throw EImageRessourceIncorrecte(Format(QLPNGImage_RS_ImageIncorrecte_S, ANom));
}

// The colour type of a PNG header; false when the bytes do not start as a PNG.
bool LireTypeCouleurPng(std::span<const uint8_t> AOctets, uint8_t& AType) {
  // The colour type is the byte at offset 25, so at least 26 bytes are needed; this test also
  // keeps the two comparisons below within the data.
  if (AOctets.size() <= kPositionTypeCouleurPng) return false;
  if (!std::equal(kSignaturePng.begin(), kSignaturePng.end(), AOctets.begin())) return false;
  // Offset 12 skips the 8 signature bytes and the 4 bytes of the first chunk's length.
  if (std::memcmp(AOctets.data() + 12, "IHDR", 4) != 0) return false;
  AType = AOctets[kPositionTypeCouleurPng];
  return true;
}

// The picture of AOctets in AFormat, its announced size checked against the
// image bounds before any pixel is allocated; raises when it does not decode.
QImage DecoderImageBornee(std::span<const uint8_t> AOctets, const char* AFormat, StringView ANom) {
  if (AOctets.size() > static_cast<size_t>(INT32_MAX)) LeverImageIncorrecte(ANom);
  // The array refers to the caller's bytes without copying them, so they must stay alive until the
  // reading ends.
  QByteArray octets = QByteArray::fromRawData(reinterpret_cast<const char*>(AOctets.data()),
                                              static_cast<qsizetype>(AOctets.size()));
  QBuffer tampon(&octets);
  if (!tampon.open(QIODevice::ReadOnly)) LeverImageIncorrecte(ANom);
  QImageReader lecteur(&tampon, AFormat);
  // Without automatic rotation the decoded picture keeps the announced width and height, which the
  // comparison after reading depends on.
  lecteur.setAutoTransform(false);
  const QSize taille = lecteur.size();
  // The side limits alone would let a huge square through, hence the pixel count too; it is
  // computed in 64 bits so that the product cannot overflow.
  if (!taille.isValid() || taille.width() > kDimensionMaxImage || taille.height() > kDimensionMaxImage ||
      static_cast<int64_t>(taille.width()) * taille.height() > kPixelsMaxImage) {
    LeverImageIncorrecte(ANom);
  }
  QImage image = lecteur.read();
  if (image.isNull() || image.size() != taille) LeverImageIncorrecte(ANom);
  return image;
}

}  // namespace

TQLPngImage::TQLPngImage() { SetAlphaDefini(true); }

TQLPngImage::~TQLPngImage() = default;

bool TQLPngImage::AvecCanalAlpha() const {
  return FTypeCouleur == kPngCouleursAlpha || FTypeCouleur == kPngNiveauxDeGrisAlpha;
}

void TQLPngImage::ChargerOctetsPng(std::span<const uint8_t> AOctets, StringView ANomPourErreur) {
  uint8_t type = 0;
  // The type is taken from the raw bytes, before decoding. Both steps raise before a member is
  // changed, so a bad PNG leaves the previous pixels and type in place.
  if (!LireTypeCouleurPng(AOctets, type)) LeverImageIncorrecte(ANomPourErreur);
  const QImage image = DecoderImageBornee(AOctets, "PNG", ANomPourErreur);
  AssignerImage(image);
  SetAlphaDefini(true);
  FTypeCouleur = type;
}

void TQLPngImage::LoadFromResourceNameNoDPI(StringView ANom) {
  // The name is stored before loading, so it stays set even when the load raises.
  FNomRessource = String(ANom);
  ChargerOctetsPng(RessourceProgramme(ANom), ANom);
}

void TQLPngImage::LoadFromResourceName(StringView ANom) { Charger(ANom, true); }

void TQLPngImage::Charger(StringView ANom, bool AAdapterDpi) {
  LoadFromResourceNameNoDPI(ANom);
  if (!AAdapterDpi) return;
  // The count grows even at 96 pixels per inch, where nothing is scaled; FUpscaled is set only
  // above that density.
  ++FUpscaleCnt;
  if (GetDPICourant() > 96) {
    FUpscaled = true;
    // A failed scaling still stretches the image to the size asked.
    static_cast<void>(
        RedimensionnerImageWic(this, ConvertirDPI(GetWidth()), ConvertirDPI(GetHeight()), kInterpolationCubique));
    SetAlphaDefini(true);
  }
}

std::unique_ptr<TQLPngImage> TQLPngImage::Cloner(bool AAdapterDpi) const {
  auto clone = std::make_unique<TQLPngImage>();
  // The treatment is shared with the clone, not duplicated.
  clone->FTraitement = FTraitement;
  String nom = FNomRessource;
  // The name is passed by reference: the treatment may replace it with another resource or leave
  // this image's own.
  if (FTraitement) FTraitement->NomRessource(nom);
  clone->Charger(nom, AAdapterDpi);
  // Charger stored the name it loaded, perhaps the treatment's, so this image's name is put back
  // for later clones to start from.
  clone->FNomRessource = FNomRessource;
  if (AAdapterDpi) {
    // The treatment runs after any enlargement, so it works on the final pixels.
    clone->ExecuterTraitement();
  } else {
    clone->ExecuterTraitementNoDPI();
  }
  return clone;
}

std::unique_ptr<TQLPngImage> TQLPngImage::CloneNoDPI() const { return Cloner(false); }

std::unique_ptr<TQLPngImage> TQLPngImage::CloneDPI() const { return Cloner(true); }

void TQLPngImage::ExecuterTraitement() {
  if (!FTraitement) return;
  FTraitement->Executer(TRect{0, 0, GetWidth(), GetHeight()}, Canvas());
}

void TQLPngImage::ExecuterTraitementNoDPI() {
  if (!FTraitement || Empty()) return;
  // The treatment draws on a copy that reports 96 pixels per inch; the
  // pixels come back, the image's own resolution untouched.
  QImage copie = Image();
  // The resolution is read before it is overwritten, to be put back on the result.
  const int xParMetre = copie.dotsPerMeterX();
  const int yParMetre = copie.dotsPerMeterY();
  copie.setDotsPerMeterX(kPointsParMetre96);
  copie.setDotsPerMeterY(kPointsParMetre96);
  TCanvasQt canvas(std::move(copie));
  FTraitement->Executer(TRect{0, 0, GetWidth(), GetHeight()}, canvas);
  // Painting has to be finished before the canvas's image is read back.
  canvas.Terminer();
  QImage resultat = *canvas.ImagePropre();
  resultat.setDotsPerMeterX(xParMetre);
  resultat.setDotsPerMeterY(yParMetre);
  AssignerImage(resultat);
}

void TQLPngImage::Assign(const TQLPngImage& ASource) {
  // Assigning an image to itself changes nothing.
  if (&ASource == this) return;
  FUpscaled = ASource.FUpscaled;
  FUpscaleCnt = ASource.FUpscaleCnt;
  FNomRessource = ASource.FNomRessource;
  FTraitement = ASource.FTraitement;
  FTypeCouleur = ASource.FTypeCouleur;
  AssignerImage(ASource.Image());
  SetAlphaDefini(true);
}

void TQLPngImage::Assign(const TBitmap& ASource) {
  FUpscaled = false;
  FUpscaleCnt = 0;
  FNomRessource.clear();
  FTraitement = nullptr;
  // Alpha is kept only when the bitmap is 32-bit and its alpha is declared defined; otherwise the
  // conversion to RGB32 makes the pixels opaque.
  const bool alpha = ASource.GetPixelFormat() == TPixelFormat::pf32bit && ASource.GetAlphaDefini();
  FTypeCouleur = alpha ? kPngCouleursAlpha : kPngCouleurs;
  AssignerImage(alpha ? ASource.Image() : ASource.Image().convertToFormat(QImage::Format_RGB32));
  SetAlphaDefini(true);
}

void TQLPngImage::Draw(TCanvas& ACanvas, const TRect& ARect) {
  ACanvas.StretchDraw(ARect, *this);
  TDebuggerListeImage::TraceImgRessource(FNomRessource);
}

void TQLPngImage::InitTransparentBitmap(TBitmap& ABitmap, TColor ACouleurTransparente) const {
  ABitmap.SetSize(GetWidth(), GetHeight());
  TCanvasQt& canvas = ABitmap.Canvas();
  canvas.SetBrush({ACouleurTransparente, bsSolid});
  // This colour shows wherever the image is transparent and is declared transparent at the end, so
  // it should be one the picture does not use.
  canvas.FillRect(TRect{0, 0, GetWidth(), GetHeight()});
  if (FUpscaled) {
    const std::unique_ptr<TQLPngImage> clone = CloneDPI();
    canvas.Draw(0, 0, *clone);
  } else {
    canvas.Draw(0, 0, *this);
  }
  ABitmap.SetTransparentColor(ACouleurTransparente);
  ABitmap.SetTransparent(true);
}

std::unique_ptr<TQLPngImage> CreerPngDepuisRessource(StringView ANom) {
  auto image = std::make_unique<TQLPngImage>();
  try {
    image->LoadFromResourceName(ANom);
  } catch (const Exception&) {
    // The missing picture shows as a red square.
    TBitmap rouge(20, 20, TPixelFormat::pf24bit);
    rouge.Canvas().SetBrush({CouleurRgb(0xFF, 0, 0), bsSolid});
    rouge.Canvas().FillRect(TRect{0, 0, 20, 20});
    // Assign also clears the name left by the failed load, so the square is not taken for that
    // resource.
    image->Assign(rouge);
    return image;
  }
  TDebuggerListeImage::TraceImgRessource(ANom);
  return image;
}

std::unique_ptr<TBitmap> CreerJpegDepuisRessource(StringView ANom) {
  auto bitmap = std::make_unique<TBitmap>(0, 0, TPixelFormat::pf24bit);
  // If decoding raises, the unique_ptr frees the new bitmap.
  bitmap->AssignerImage(DecoderImageBornee(RessourceProgramme(ANom), "JPEG", ANom));
  return bitmap;
}

std::unique_ptr<TBitmap> CreerBitmapDepuisRessource(StringView ANom) {
  // Decoding comes first because the bitmap's pixel format depends on whether the picture has an
  // alpha channel.
  const QImage image = DecoderImageBornee(RessourceProgramme(ANom), "BMP", ANom);
  auto bitmap = std::make_unique<TBitmap>(0, 0, image.hasAlphaChannel() ? TPixelFormat::pf32bit
                                                                         : TPixelFormat::pf24bit);
  bitmap->AssignerImage(image);
  return bitmap;
}

}  // namespace ql
