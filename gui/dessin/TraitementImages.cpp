/*
 * Resizes images, either a bitmap in memory or an encoded file held in bytes, names imaging errors
 * and loads a themed icon. Both resizers share one bounds check, made before the scaled image is
 * allocated. The bitmap path goes through MettreAEchelle, whose result is 0 or an error code that
 * becomes the caller's message, and then falls back on a stretched drawing. The encoded path has
 * no fallback: it replaces the caller's bytes only once every step has succeeded.
 */
#include "gui/dessin/TraitementImages.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QImageWriter>
#include <QPixmap>
#include <QScreen>
#include <array>
#include <atomic>

#include "framework/base/Format.h"

namespace ql {

namespace {

struct TNomErreurCodec {
  uint32_t Code;
  const char16_t* Nom;
};

// The imaging component's error codes, with the generic ones it aliases.
constexpr std::array<TNomErreurCodec, 48> kErreursCodec = {{
    {0x80004001, u"WINCODEC_ERR_NOTIMPLEMENTED"},
    {0x80004004, u"WINCODEC_ERR_ABORTED"},
    {0x80004005, u"WINCODEC_ERR_GENERIC_ERROR"},
    {0x80070005, u"WINCODEC_ERR_ACCESSDENIED"},
    {0x8007000E, u"WINCODEC_ERR_OUTOFMEMORY"},
    {0x80070057, u"WINCODEC_ERR_INVALIDPARAMETER"},
    {0x80070216, u"WINCODEC_ERR_VALUEOVERFLOW"},
    {0x88982F04, u"WINCODEC_ERR_WRONGSTATE"},
    {0x88982F05, u"WINCODEC_ERR_VALUEOUTOFRANGE"},
    {0x88982F07, u"WINCODEC_ERR_UNKNOWNIMAGEFORMAT"},
    {0x88982F0B, u"WINCODEC_ERR_UNSUPPORTEDVERSION"},
    {0x88982F0C, u"WINCODEC_ERR_NOTINITIALIZED"},
    {0x88982F0D, u"WINCODEC_ERR_ALREADYLOCKED"},
    {0x88982F40, u"WINCODEC_ERR_PROPERTYNOTFOUND"},
    {0x88982F41, u"WINCODEC_ERR_PROPERTYNOTSUPPORTED"},
    {0x88982F42, u"WINCODEC_ERR_PROPERTYSIZE"},
    {0x88982F43, u"WINCODEC_ERR_CODECPRESENT"},
    {0x88982F44, u"WINCODEC_ERR_CODECNOTHUMBNAIL"},
    {0x88982F45, u"WINCODEC_ERR_PALETTEUNAVAILABLE"},
    {0x88982F46, u"WINCODEC_ERR_CODECTOOMANYSCANLINES"},
    {0x88982F48, u"WINCODEC_ERR_INTERNALERROR"},
    {0x88982F49, u"WINCODEC_ERR_SOURCERECTDOESNOTMATCHDIMENSIONS"},
    {0x88982F50, u"WINCODEC_ERR_COMPONENTNOTFOUND"},
    {0x88982F51, u"WINCODEC_ERR_IMAGESIZEOUTOFRANGE"},
    {0x88982F52, u"WINCODEC_ERR_TOOMUCHMETADATA"},
    {0x88982F60, u"WINCODEC_ERR_BADIMAGE"},
    {0x88982F61, u"WINCODEC_ERR_BADHEADER"},
    {0x88982F62, u"WINCODEC_ERR_FRAMEMISSING"},
    {0x88982F63, u"WINCODEC_ERR_BADMETADATAHEADER"},
    {0x88982F70, u"WINCODEC_ERR_BADSTREAMDATA"},
    {0x88982F71, u"WINCODEC_ERR_STREAMWRITE"},
    {0x88982F72, u"WINCODEC_ERR_STREAMREAD"},
    {0x88982F73, u"WINCODEC_ERR_STREAMNOTAVAILABLE"},
    {0x88982F80, u"WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT"},
    {0x88982F81, u"WINCODEC_ERR_UNSUPPORTEDOPERATION"},
    {0x88982F8A, u"WINCODEC_ERR_INVALIDREGISTRATION"},
    {0x88982F8B, u"WINCODEC_ERR_COMPONENTINITIALIZEFAILURE"},
    {0x88982F8C, u"WINCODEC_ERR_INSUFFICIENTBUFFER"},
    {0x88982F8D, u"WINCODEC_ERR_DUPLICATEMETADATAPRESENT"},
    {0x88982F8E, u"WINCODEC_ERR_PROPERTYUNEXPECTEDTYPE"},
    {0x88982F8F, u"WINCODEC_ERR_UNEXPECTEDSIZE"},
    {0x88982F90, u"WINCODEC_ERR_INVALIDQUERYREQUEST"},
    {0x88982F91, u"WINCODEC_ERR_UNEXPECTEDMETADATATYPE"},
    {0x88982F92, u"WINCODEC_ERR_REQUESTONLYVALIDATMETADATAROOT"},
    {0x88982F93, u"WINCODEC_ERR_INVALIDQUERYCHARACTER"},
    {0x88982F94, u"WINCODEC_ERR_WIN32ERROR"},
    {0x88982F95, u"WINCODEC_ERR_INVALIDPROGRESSIVELEVEL"},
    {0x88982F96, u"WINCODEC_ERR_INVALIDJPEGSCANINDEX"},
}};

// This and the next value are compared with the whole code before the table is searched; neither
// is in the table.
constexpr uint32_t kFacilityWinCodec = 2200;
constexpr uint32_t kBaseErreursWinCodec = 8192;

// One flag for the whole process, created on first use and atomic, so it may be set from another
// thread. It stays set until SimulerEchecRedimensionnement(false).
std::atomic<bool>& EchecSimule() {
  static std::atomic<bool> simule{false};
  return simule;
}

bool DansLesBornes(int64_t ALargeur, int64_t AHauteur) {
  // The sides are tested first, which keeps the product at or below 2^28. The pixel limit is the
  // tighter one for large squares: 16384 by 2048 is exactly 2^25 and passes, 16384 by 2049 does
  // not.
  return ALargeur >= 1 && AHauteur >= 1 && ALargeur <= kDimensionMaxImage && AHauteur <= kDimensionMaxImage &&
         ALargeur * AHauteur <= kPixelsMaxImage;
}

// The scaled pixels, or the code of the failure.
uint32_t MettreAEchelle(const QImage& AImage, int32_t ALargeur, int32_t AHauteur, int32_t AMode, QImage& AResultat) {
  // Tested first, so a simulated failure is reported even for a size that the next check would
  // refuse.
  if (EchecSimule().load()) return kWinCodecErrEchec;
  if (!DansLesBornes(ALargeur, AHauteur)) return kWinCodecErrTailleImageHorsLimites;
  // Negative modes are refused, while every mode above 0 scales smoothly: linear and cubic give
  // the same result.
  if (AMode < kInterpolationPlusProche) return kWinCodecErrValeurHorsLimites;
  AResultat = AImage.scaled(ALargeur, AHauteur, Qt::IgnoreAspectRatio,
                            AMode == kInterpolationPlusProche ? Qt::FastTransformation : Qt::SmoothTransformation);
  return AResultat.isNull() ? kWinCodecErrMemoireInsuffisante : 0;
}

}  // namespace

String MessageErreurWinCodec(uint32_t AHResult) {
  String nom = u"Unknown WinCodec Error";
  if (AHResult == kFacilityWinCodec) {
    nom = u"FACILITY_WINCODEC_ERR";
  } else if (AHResult == kBaseErreursWinCodec) {
    nom = u"WINCODEC_ERR_BASE";
  } else {
    for (const TNomErreurCodec& erreur : kErreursCodec) {
      // The codes in the table are all different, so running on to the end cannot replace a name
      // already found.
      if (erreur.Code == AHResult) nom = erreur.Nom;
    }
  }
  return Format(TraitementImages_RS_ErreurCodec_S, nom);
}

void SimulerEchecRedimensionnement(bool ASimuler) { EchecSimule().store(ASimuler); }

bool RedimensionnerImageWic(TBitmap* AImage, int32_t ALargeur, int32_t AHauteur, int32_t AModeInterpolation,
                            String* AMessageErreur) {
  // Only zero is turned away silently. A negative size goes on to MettreAEchelle and comes back
  // with an error message.
  if (AImage == nullptr || AImage->Empty() || ALargeur == 0 || AHauteur == 0) return false;
  if (ALargeur == AImage->GetWidth() && AHauteur == AImage->GetHeight()) return false;
  QImage resultat;
  const uint32_t erreur = MettreAEchelle(AImage->Image(), ALargeur, AHauteur, AModeInterpolation, resultat);
  if (erreur == 0) {
    AImage->AssignerImage(resultat);
    return true;
  }
  if (AMessageErreur != nullptr) *AMessageErreur = MessageErreurWinCodec(erreur);
  // A size out of bounds must stop here, or the fallback would create the very bitmap that the
  // check refused.
  if (!DansLesBornes(ALargeur, AHauteur)) return false;
  // The stretched copy is drawn on a separate bitmap because AImage is still the source. False is
  // returned even though the image now has the new size, so callers cannot take false to mean
  // unchanged.
  TBitmap etiree(ALargeur, AHauteur, AImage->GetPixelFormat());
  etiree.Canvas().StretchDraw({0, 0, ALargeur, AHauteur}, *AImage);
  AImage->AssignerImage(etiree.Image());
  return false;
}

bool RedimensionnerGraphique(QByteArray& AOctets, int32_t ALargeur, int32_t AHauteur) {
  if (ALargeur <= 1 || AHauteur <= 1 || !DansLesBornes(ALargeur, AHauteur)) return false;
  // The buffer reads the caller's bytes in place, so they must not change until decoding is done.
  QBuffer lecture(&AOctets);
  if (!lecture.open(QIODevice::ReadOnly)) return false;
  QImageReader lecteur(&lecture);
  const QByteArray format = lecteur.format();
  const QSize taille = lecteur.size();
  // The header's size is checked before any pixel is allocated.
  if (format.isEmpty() || !taille.isValid() || !DansLesBornes(taille.width(), taille.height())) return false;
  if (taille == QSize(ALargeur, AHauteur)) return false;
  const QImage image = lecteur.read();
  // The decoded picture must have the size its header announced, since the bounds were checked on
  // that size.
  if (image.isNull() || image.size() != taille) return false;
  const QImage miseAEchelle = image.scaled(ALargeur, AHauteur, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (miseAEchelle.isNull()) return false;
  QByteArray octets;
  QBuffer ecriture(&octets);
  if (!ecriture.open(QIODevice::WriteOnly)) return false;
  // Reuses the format detected on reading. If Qt can read it but has no writer for it, the write
  // fails and the bytes stay as they were.
  QImageWriter redacteur(&ecriture, format);
  if (!redacteur.write(miseAEchelle)) return false;
  // Closed before its array is moved away, as the buffer still points to it.
  ecriture.close();
  AOctets = std::move(octets);
  return true;
}

bool ChargerIconeBouclier(TBitmap& ABitmap) {
  const QIcon icone = QIcon::fromTheme(QStringLiteral("security-high"));
  if (icone.isNull()) return false;
  const QScreen* ecran = QGuiApplication::primaryScreen();
  // With no primary screen, 96 dpi is assumed, which gives 16 pixels.
  const int ppp = ecran != nullptr ? static_cast<int>(ecran->logicalDotsPerInch()) : 96;
  // Adding 48, half of 96, rounds to the nearest pixel: 100 dpi gives 1648 / 96 = 17, where plain
  // division would give 16.
  const int taille = (16 * ppp + 48) / 96;
  const QPixmap image = icone.pixmap(QSize(taille, taille));
  if (image.isNull()) return false;
  // The first change to ABitmap, made after both null checks so that a failure leaves it alone.
  ABitmap.SetPixelFormat(TPixelFormat::pf32bit);
  // ARGB32 holds straight alpha, not colours premultiplied by it as a pixmap's image may.
  ABitmap.AssignerImage(image.toImage().convertToFormat(QImage::Format_ARGB32));
  ABitmap.SetAlphaDefini(true);
  return true;
}

}  // namespace ql
