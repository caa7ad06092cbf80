/*
 * Checks the resizing of bitmaps in memory and of encoded images, the texts of the codec errors,
 * and the loading of the shield icon from the icon theme. Much of it concerns failures: what a
 * false answer means and what is left in the image afterwards. A bitmap whose resize fails may
 * still be resized by a fallback, while a refused size leaves it alone, and an encoded image that
 * is refused keeps its bytes. Two tests change shared settings, the simulated failure and the Qt
 * icon theme, and put them back themselves.
 */
#include "gui/dessin/TraitementImages.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QIcon>
#include <QStringList>
#include <vector>

#include "tests/commun/DossierFixtures.h"

namespace ql::test_TraitementImages {
namespace {

TEST(TraitementImages, MessageErreurWinCodecNamesTheError) {
  struct TCas {
    uint32_t Code;
    const char16_t* Nom;
  };
  // Large hexadecimal codes and small decimal ones go through the same lookup. A code without a
  // name, 0 included, still gets the full sentence, with a generic name in it.
  for (const TCas& cas : std::vector<TCas>{
           {0x80070057, u"WINCODEC_ERR_INVALIDPARAMETER"},
           {0x88982F50, u"WINCODEC_ERR_COMPONENTNOTFOUND"},
           {0x80004005, u"WINCODEC_ERR_GENERIC_ERROR"},
           {0x88982F60, u"WINCODEC_ERR_BADIMAGE"},
           {2200, u"FACILITY_WINCODEC_ERR"},
           {8192, u"WINCODEC_ERR_BASE"},
           {0x12345678, u"Unknown WinCodec Error"},
           {0, u"Unknown WinCodec Error"},
       }) {
    EXPECT_EQ(MessageErreurWinCodec(cas.Code),
              String(u"Erreur lors de l'utilisation de windowscodecs.dll (ERR ") + cas.Nom + u")")
        << std::hex << cas.Code;
  }
}

// A 24-bit bitmap: red on its left half, blue on its right half.
void PeindreMoitiees(TBitmap& AImage) {
  TCanvasQt& canvas = AImage.Canvas();
  const int32_t moitie = AImage.GetWidth() / 2;
  canvas.SetBrush({clRed, bsSolid});
  canvas.FillRect({0, 0, moitie, AImage.GetHeight()});
  canvas.SetBrush({clBlue, bsSolid});
  canvas.FillRect({moitie, 0, AImage.GetWidth(), AImage.GetHeight()});
}

TEST(TraitementImages, RedimensionnerImageWicScalesOrFallsBackKeepingThePixelFormat) {
  for (int32_t mode : {kInterpolationPlusProche, kInterpolationCubique}) {
    TBitmap image(40, 20, TPixelFormat::pf24bit);
    PeindreMoitiees(image);
    String erreur;
    EXPECT_TRUE(RedimensionnerImageWic(&image, 10, 6, mode, &erreur)) << mode;
    EXPECT_EQ(image.GetWidth(), 10);
    EXPECT_EQ(image.GetHeight(), 6);
    EXPECT_EQ(image.GetPixelFormat(), TPixelFormat::pf24bit);
    // Columns 1 and 8 of 10 lie well inside each half, so the mixing that cubic interpolation
    // causes near column 5 does not reach them.
    EXPECT_EQ(image.GetPixel(1, 3), clRed);
    EXPECT_EQ(image.GetPixel(8, 3), clBlue);
    EXPECT_TRUE(erreur.empty());
  }

  // A failure falls back on a stretched drawing in the image's own format.
  SimulerEchecRedimensionnement(true);
  TBitmap image(40, 20, TPixelFormat::pf24bit);
  PeindreMoitiees(image);
  String erreur;
  // False does not mean that the image is unchanged: here it has been resized by the fallback and
  // the error text is filled in. Compare the refused sizes further down, which also answer false
  // but keep the old size.
  EXPECT_FALSE(RedimensionnerImageWic(&image, 20, 10, kInterpolationCubique, &erreur));
  // Switched off right after the call, so that the resizes below fail on their own merits and not
  // through the simulation.
  SimulerEchecRedimensionnement(false);
  EXPECT_EQ(image.GetWidth(), 20);
  EXPECT_EQ(image.GetHeight(), 10);
  EXPECT_EQ(image.GetPixelFormat(), TPixelFormat::pf24bit);
  // The Qt format behind pf24bit; the fallback must not leave its result in a 32-bit image.
  EXPECT_EQ(image.Image().format(), QImage::Format_BGR888);
  EXPECT_EQ(image.GetPixel(2, 5), clRed);
  EXPECT_EQ(image.GetPixel(17, 5), clBlue);
  EXPECT_EQ(erreur, MessageErreurWinCodec(kWinCodecErrEchec));

  // A size beyond the bounds is refused and leaves the image as it was.
  EXPECT_FALSE(RedimensionnerImageWic(&image, kDimensionMaxImage + 1, 10, kInterpolationCubique, &erreur));
  EXPECT_EQ(erreur, MessageErreurWinCodec(kWinCodecErrTailleImageHorsLimites));
  // The error text is optional, and a call without it is refused in the same way.
  EXPECT_FALSE(RedimensionnerImageWic(&image, 8000, 8000, kInterpolationCubique));
  EXPECT_EQ(image.GetWidth(), 20);

  // Nothing to do: no image, a zero dimension, the same size.
  EXPECT_FALSE(RedimensionnerImageWic(nullptr, 5, 5, 0));
  EXPECT_FALSE(RedimensionnerImageWic(&image, 0, 5, 0));
  EXPECT_FALSE(RedimensionnerImageWic(&image, 20, 10, 0));
  EXPECT_EQ(image.GetHeight(), 10);
}

QByteArray EncoderPng(const QImage& AImage) {
  QByteArray octets;
  QBuffer tampon(&octets);
  // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
  // returns one.
  EXPECT_TRUE(tampon.open(QIODevice::WriteOnly));
  EXPECT_TRUE(AImage.save(&tampon, "PNG"));
  return octets;
}

// The 8-byte signature, then an IHDR chunk announcing AL × AH pixels (its
// CRC left wrong: the size is read before it matters), then nothing.
QByteArray EnTetePng(uint32_t AL, uint32_t AH) {
  QByteArray octets("\x89PNG\r\n\x1a\n", 8);
  // The chunk's length comes first, high byte first: 13 is the two 4-byte dimensions plus the 5
  // bytes that begin the last array below.
  const uint8_t ihdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  octets.append(reinterpret_cast<const char*>(ihdr), sizeof ihdr);
  for (uint32_t v : {AL, AH}) {
    // PNG stores its integers high byte first, so 100000 (0x186A0) goes out as 00 01 86 A0.
    for (int decalage : {24, 16, 8, 0}) octets.append(static_cast<char>((v >> decalage) & 0xFF));
  }
  const uint8_t reste[] = {8, 6, 0, 0, 0, 0, 0, 0, 0};
  octets.append(reinterpret_cast<const char*>(reste), sizeof reste);
  return octets;
}

TEST(TraitementImages, RedimensionnerGraphiqueReencodesAndLeavesAHostileImageUnchanged) {
  QImage source(30, 20, QImage::Format_RGB32);
  source.fill(Qt::red);
  QByteArray octets = EncoderPng(source);
  EXPECT_TRUE(RedimensionnerGraphique(octets, 15, 10));
  const QImage relue = QImage::fromData(octets);
  EXPECT_EQ(relue.size(), QSize(15, 10));
  // The result must still be a PNG, the format it came in, and not just any image Qt can read.
  EXPECT_TRUE(octets.startsWith("\x89PNG"));
  EXPECT_EQ(relue.pixelColor(7, 5), QColor(Qt::red));

  struct TCas {
    const char* Nom;
    QByteArray Octets;
    int32_t Largeur;
    int32_t Hauteur;
  };
  // By now octets holds the 15 × 10 image made above, which is why asking for 15 × 10 counts as
  // the size it already has.
  for (const TCas& cas : std::vector<TCas>{
           {"a header announcing 100000 x 100000", EnTetePng(100000, 100000), 50, 50},
           {"not an image", QByteArray("pas une image"), 50, 50},
           {"a width of 1", octets, 1, 40},
           {"the size it has", octets, 15, 10},
       }) {
    // The bytes are changed in place, so each case works on a copy and compares it with the
    // original, byte for byte.
    QByteArray copie = cas.Octets;
    EXPECT_FALSE(RedimensionnerGraphique(copie, cas.Largeur, cas.Hauteur)) << cas.Nom;
    EXPECT_EQ(copie, cas.Octets) << cas.Nom;
  }
}

TEST(TraitementImages, ChargerIconeBouclierLoadsTheThemesShieldOrAnswersFalse) {
  // The search paths and the theme name belong to the whole application, so both are kept here and
  // put back at the end.
  const QStringList chemins = QIcon::themeSearchPaths();
  const QString theme = QIcon::themeName();
  QIcon::setThemeSearchPaths({QString::fromStdString((DossierFixtures() / "gui" / "icones").string())});
  QIcon::setThemeName(QStringLiteral("theme-test"));
  TBitmap bitmap;
  EXPECT_TRUE(ChargerIconeBouclier(bitmap));
  EXPECT_EQ(bitmap.GetWidth(), 16);
  EXPECT_EQ(bitmap.GetHeight(), 16);
  EXPECT_TRUE(bitmap.GetAlphaDefini());
  // The mask drops the top byte, which is not part of the colour. With red in the low byte,
  // 0x0000DC is a red of 220 and 0xDC0000 a blue of 220.
  EXPECT_EQ(bitmap.GetPixel(4, 8) & 0xFFFFFF, 0x0000DC);
  EXPECT_EQ(bitmap.GetPixel(12, 8) & 0xFFFFFF, 0xDC0000);
  // The corner must stay transparent, so the icon's alpha has to survive the conversion into a
  // bitmap.
  EXPECT_EQ(bitmap.Image().pixelColor(0, 0).alpha(), 0);

  QIcon::setThemeName(QStringLiteral("theme-absent"));
  // An odd size and a 24-bit format, unlike those of a loaded icon, show that a failed load does
  // not touch the bitmap it was given.
  TBitmap intacte(3, 2, TPixelFormat::pf24bit);
  EXPECT_FALSE(ChargerIconeBouclier(intacte));
  EXPECT_EQ(intacte.GetWidth(), 3);
  EXPECT_EQ(intacte.GetPixelFormat(), TPixelFormat::pf24bit);
  // The checks above are EXPECT and not ASSERT, so a failed one still reaches these two lines and
  // later tests find the theme they started with.
  QIcon::setThemeSearchPaths(chemins);
  QIcon::setThemeName(theme);
}

}  // namespace
}  // namespace ql::test_TraitementImages
