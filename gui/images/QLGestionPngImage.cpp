/*
 * Cuts state images out of a horizontal strip, fits them to the screen's density and paints the
 * strip shown in place of a missing picture. AddOrUpdateState drives the first two steps: it
 * compares heights, has the state cut at the strip's own scale, then enlarges it. The methods are
 * static and keep nothing between calls; the state images belong to the caller's span.
 */
#include "gui/images/QLGestionPngImage.h"

#include <QImage>
#include <array>

#include "gui/controles/QLDpi.h"
#include "gui/dessin/Bitmap.h"
#include "gui/dessin/TraitementImages.h"
#include "gui/images/QLPNGImage.h"

namespace ql {

namespace {

constexpr std::array<TColor, 6> kCouleursBandeauErreur = {
    CouleurRgb(0xC0, 0xDC, 0xC0), CouleurRgb(0xC0, 0xC0, 0xC0), CouleurRgb(0xA6, 0xCA, 0xF0),
    CouleurRgb(0x8B, 0x00, 0x00), CouleurRgb(0xAD, 0xFF, 0x2F), CouleurRgb(0xFA, 0x80, 0x72)};

}  // namespace

void TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(TQLPngImage& AEtat, const TQLPngImage& AComplet,
                                                             int32_t ANumeroImage, int32_t ANombreEtats) {
  const uint8_t type = AComplet.TypeCouleurPng();
  if (type == kPngNiveauxDeGris || type == kPngPalette || type == kPngNiveauxDeGrisAlpha) return;
  if (ANombreEtats == 1) {
    AEtat.Assign(AComplet);
    return;
  }
  if (ANombreEtats < 1 || ANumeroImage < 0 || ANumeroImage >= ANombreEtats) return;
  // Integer division sets the state's width: a strip 100 pixels wide with 6 states gives 16 each,
  // so image 2 starts at x = 32 and the last 4 columns stay out. A strip narrower than its number
  // of states gives 0 and stops below.
  const int32_t largeur = AComplet.GetWidth() / ANombreEtats;
  const int32_t hauteur = AComplet.GetHeight();
  if (largeur == 0 || hauteur == 0) return;
  const QImage partie = AComplet.Image().copy(ANumeroImage * largeur, 0, largeur, hauteur);
  TBitmap couleurs(largeur, hauteur, TPixelFormat::pf24bit);
  couleurs.AssignerImage(partie.convertToFormat(QImage::Format_RGB32));
  // Assigning a bitmap sets the type to kPngCouleurs and clears the resource name, which is why a
  // strip with alpha gets both back below.
  AEtat.Assign(couleurs);
  if (type != kPngCouleursAlpha) return;
  AEtat.FNomRessource = AComplet.FNomRessource;
  QImage avecAlpha = AEtat.Image().convertToFormat(QImage::Format_ARGB32);
  for (int32_t y = 0; y < hauteur; ++y) {
    const auto* source = reinterpret_cast<const QRgb*>(partie.constScanLine(y));
    auto* cible = reinterpret_cast<QRgb*>(avecAlpha.scanLine(y));
    // Colour comes from the assigned image and alpha from the strip: 0xFF112233 with a source
    // alpha of 0x80 becomes 0x80112233.
    for (int32_t x = 0; x < largeur; ++x) cible[x] = (cible[x] & 0x00FFFFFF) | (source[x] & 0xFF000000);
  }
  AEtat.AssignerImage(avecAlpha);
  AEtat.SetTypeCouleurPng(kPngCouleursAlpha);
}

void TGestionPngImage::AddOrUpdateState(std::span<std::unique_ptr<TQLPngImage>> AEtats, const TQLPngImage* AComplet,
                                        int32_t AType, int32_t ANombreEtats) {
  if (AComplet == nullptr || AComplet->GetWidth() == 0) return;
  if (AType < 0 || static_cast<size_t>(AType) >= AEtats.size()) return;
  std::unique_ptr<TQLPngImage>& etat = AEtats[static_cast<size_t>(AType)];
  if (!etat) etat = std::make_unique<TQLPngImage>();
  const int32_t hauteur = ConvertirDPI(AComplet->GetHeight());
  // Height alone tells whether the state is up to date, so repeated calls at one density neither
  // cut nor scale again.
  if (etat->GetHeight() == hauteur) return;
  CopierGraphicEtatDepuisGraphicComplet(*etat, *AComplet, AType, ANombreEtats);
  // A failed scaling still stretches the image to the size asked.
  static_cast<void>(RedimensionnerImageWic(etat.get(), ConvertirDPI(etat->GetWidth()), hauteur, kInterpolationCubique));
}

void TGestionPngImage::GenericPngLoadFromRessError(TQLPngImage* APng, int32_t AHauteur) {
  // The strip is six squares wide, so the bound on the height is a sixth of the largest image
  // side.
  if (APng == nullptr || AHauteur < 1 || AHauteur > kDimensionMaxImage / 6) return;
  TBitmap bandeau(6 * AHauteur, AHauteur, TPixelFormat::pf24bit);
  TCanvasQt& canvas = bandeau.Canvas();
  canvas.SetBrush({CouleurRgb(0xFF, 0, 0), bsSolid});
  canvas.FillRect(TRect{0, 0, 6 * AHauteur, AHauteur});
  canvas.SetPen({clBlack, 1, psSolid});
  for (int32_t i = 0; i < 6; ++i) {
    const int32_t gauche = i * AHauteur;
    canvas.SetBrush({kCouleursBandeauErreur[static_cast<size_t>(i)], bsSolid});
    canvas.FillRect(TRect{gauche, 0, gauche + AHauteur, AHauteur});
    canvas.MoveTo(gauche, 0);
    canvas.LineTo(gauche + AHauteur, AHauteur);
    canvas.MoveTo(gauche + AHauteur, 0);
    canvas.LineTo(gauche, AHauteur);
  }
  APng->Assign(bandeau);
}

}  // namespace ql
