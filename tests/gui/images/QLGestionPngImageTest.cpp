// What a user sees of a button's state images: each cut from its strip at
// the strip's state width, sharp at 96 dpi and enlarged at 144, the alpha
// of an RGBA strip kept, a palette strip left alone; and the placeholder
// strip of a missing picture, six colours crossed by black diagonals.
#include "gui/images/QLGestionPngImage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <array>

#include "gui/base/ConversionsQt.h"
#include "gui/images/QLPNGImage.h"
#include "tests/gui/EnvironnementGui.h"
#include "tests/gui/images/RessourcesImagesDeTest.h"

namespace ql::test_QLGestionPngImage {
namespace {

constexpr std::array<QRgb, 3> kCouleursEtats = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
constexpr QRgb kMagenta = 0xFFFF00FF;

// A 70 × 10 strip of three states: columns 0-22 red, 23-45 green, 46-68
// blue, and the last column, which no state takes, magenta.
std::unique_ptr<TQLPngImage> BandeauTroisEtats(QImage::Format AFormat = QImage::Format_RGB32) {
  QImage bandeau(70, 10, AFormat);
  for (int x = 0; x < 70; ++x) {
    const QRgb couleur = x == 69 ? kMagenta : kCouleursEtats[static_cast<size_t>(x / 23)];
    for (int y = 0; y < 10; ++y) bandeau.setPixel(x, y, couleur);
  }
  auto image = std::make_unique<TQLPngImage>();
  image->ChargerOctetsPng(test::OctetsImage(bandeau), u"Bandeau");
  return image;
}

TEST(TGestionPngImageDpi, AStripOfSeventyPixelsGivesThreeStatesOf23WithoutTheLastColumn) {
  const std::unique_ptr<TQLPngImage> bandeau = BandeauTroisEtats();
  std::array<std::unique_ptr<TQLPngImage>, 3> etats;
  const int32_t echelle = test::DpiAttendu();
  for (int32_t etat = 0; etat < 3; ++etat) {
    TGestionPngImage::AddOrUpdateState(etats, bandeau.get(), etat, 3);
    ASSERT_NE(etats[static_cast<size_t>(etat)], nullptr);
    const TQLPngImage& image = *etats[static_cast<size_t>(etat)];
    EXPECT_EQ(image.GetWidth(), 23 * echelle / 96);
    EXPECT_EQ(image.GetHeight(), 10 * echelle / 96);
    const TColor attendue = CouleurDepuisQt(QColor(kCouleursEtats[static_cast<size_t>(etat)]));
    for (const int32_t x : {0, image.GetWidth() / 2, image.GetWidth() - 1}) {
      EXPECT_EQ(image.GetPixel(x, image.GetHeight() / 2), attendue) << etat << " " << x;
    }
  }
}

TEST(TGestionPngImageDpi, AddOrUpdateStateCutsOnceAtOneDensity) {
  std::unique_ptr<TQLPngImage> bandeau = BandeauTroisEtats();
  std::array<std::unique_ptr<TQLPngImage>, 3> etats;
  TGestionPngImage::AddOrUpdateState(etats, bandeau.get(), 1, 3);
  // The strip repainted: the state image already has its height, so it is
  // not cut again.
  bandeau->Canvas().SetBrush({clBlack, bsSolid});
  bandeau->Canvas().FillRect(TRect{0, 0, 70, 10});
  TGestionPngImage::AddOrUpdateState(etats, bandeau.get(), 1, 3);
  EXPECT_EQ(etats[1]->GetPixel(2, 2), CouleurRgb(0, 0xFF, 0));
  // A state image of another height is cut again.
  etats[1]->SetSize(23, 3);
  TGestionPngImage::AddOrUpdateState(etats, bandeau.get(), 1, 3);
  EXPECT_EQ(etats[1]->GetPixel(2, 2), clBlack);
}

TEST(TGestionPngImage, AnRgbaStripKeepsItsAlphaAndAPaletteStripIsLeftAlone) {
  QImage rgba(70, 4, QImage::Format_ARGB32);
  for (int x = 0; x < 70; ++x)
    for (int y = 0; y < 4; ++y) rgba.setPixel(x, y, qRgba(0, 0, 0xFF, 3 * x));
  TQLPngImage bandeau;
  bandeau.ChargerOctetsPng(test::OctetsImage(rgba), u"BandeauAlpha");
  bandeau.FNomRessource = u"BandeauAlpha";
  TQLPngImage etat;
  TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(etat, bandeau, 2, 3);
  EXPECT_EQ(etat.TypeCouleurPng(), kPngCouleursAlpha);
  EXPECT_EQ(etat.FNomRessource, u"BandeauAlpha");
  for (const int x : {0, 10, 22}) {
    EXPECT_EQ(etat.Image().pixelColor(x, 1).alpha(), 3 * (46 + x)) << x;
    EXPECT_EQ(etat.Image().pixelColor(x, 1).blue(), 0xFF) << x;
  }

  QImage palette(70, 4, QImage::Format_Indexed8);
  palette.setColorTable({kMagenta});
  palette.fill(0);
  TQLPngImage bandeauPalette;
  bandeauPalette.ChargerOctetsPng(test::OctetsImage(palette), u"BandeauPalette");
  ASSERT_EQ(bandeauPalette.TypeCouleurPng(), kPngPalette);
  TQLPngImage intacte;
  intacte.SetSize(5, 5);
  intacte.Canvas().SetBrush({clWhite, bsSolid});
  intacte.Canvas().FillRect(TRect{0, 0, 5, 5});
  TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(intacte, bandeauPalette, 0, 3);
  EXPECT_EQ(intacte.GetWidth(), 5);
  EXPECT_EQ(intacte.GetPixel(2, 2), clWhite);
  std::array<std::unique_ptr<TQLPngImage>, 1> etats;
  TGestionPngImage::AddOrUpdateState(etats, &bandeauPalette, 0, 3);
  ASSERT_NE(etats[0], nullptr);
  EXPECT_TRUE(etats[0]->Empty());
}

TEST(TGestionPngImage, ThePlaceholderStripShowsSixColoursCrossedByBlackDiagonals) {
  TQLPngImage image;
  TGestionPngImage::GenericPngLoadFromRessError(&image, 20);
  ASSERT_EQ(image.GetWidth(), 120);
  ASSERT_EQ(image.GetHeight(), 20);
  const std::array<TColor, 6> couleurs = {CouleurRgb(0xC0, 0xDC, 0xC0), CouleurRgb(0xC0, 0xC0, 0xC0),
                                          CouleurRgb(0xA6, 0xCA, 0xF0), CouleurRgb(0x8B, 0x00, 0x00),
                                          CouleurRgb(0xAD, 0xFF, 0x2F), CouleurRgb(0xFA, 0x80, 0x72)};
  for (int32_t i = 0; i < 6; ++i) {
    const int32_t gauche = 20 * i;
    // Between the diagonals, at the top and at the left edge: the colour.
    EXPECT_EQ(image.GetPixel(gauche + 10, 2), couleurs[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(image.GetPixel(gauche + 1, 10), couleurs[static_cast<size_t>(i)]) << i;
    // On the diagonals: black, at both corners and where they cross.
    EXPECT_EQ(image.GetPixel(gauche, 0), clBlack) << i;
    EXPECT_EQ(image.GetPixel(gauche + 19, 1), clBlack) << i;
    EXPECT_EQ(image.GetPixel(gauche + 10, 10), clBlack) << i;
    EXPECT_EQ(image.GetPixel(gauche + 5, 5), clBlack) << i;
  }
  TGestionPngImage::GenericPngLoadFromRessError(nullptr, 20);
}

}  // namespace
}  // namespace ql::test_QLGestionPngImage
