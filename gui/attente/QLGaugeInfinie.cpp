/*
 * Draws an endless progress gauge: a row of squares or images that slides from left to right
 * inside a frame, then starts again. The images are drawn in advance into one strip, FBande, so
 * that a step has a single bitmap to place. Each timer tick moves FPosition, composes the interior
 * in FEtape and asks for a repaint; Paint then lays FEtape over the frame. With StartAuto, showing
 * and hiding drive the timer.
 */
#include "gui/attente/QLGaugeInfinie.h"

#include <QImage>
#include <algorithm>

#include "gui/base/ConversionsQt.h"
#include "gui/controles/QLDpi.h"
#include "gui/dessin/BitmapChangeColor.h"
#include "gui/dessin/UtilitairesCouleur.h"
#include "gui/images/QLPNGImage.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

constexpr TColor kCouleurTransparente = clFuchsia;
// A row is at most this many images: its strip is allocated at that width.
constexpr int32_t kNbImageMax = 1000;

// The colour of the frame: the middle shade of the neutral set.
TColor CouleurCadreJauge() {
  for (const TJeuxCouleurs& jeu : GetJeuxCouleurs()) {
    if (jeu.Nom == u"NEUTRE") return jeu.CouleurMoyen;
  }
  return CouleursNeutres[4];
}

}  // namespace

TQLGaugeInfinie::TQLGaugeInfinie(QWidget* AParent) : TControleQL(AParent) {
  // The size is set before SetPicture, whose strip is cut to the height, and FMarge before
  // PositionDeDepart, which reads it.
  resize(100, 20);
  FMarge = ConvertirDPI(2);
  FPosition = PositionDeDepart();
  const std::unique_ptr<TQLPngImage> image = CreerPngDepuisRessource(u"ImageJaugeInfinie");
  SetPicture(image.get());
}

TQLGaugeInfinie::~TQLGaugeInfinie() { FEnAnimation = false; }

// Puts the right end of the row at 0, just outside the visible part: with a margin of 2 and five
// squares of 16, 2 - 5 * 18 = -88, and the row is 88 wide.
int32_t TQLGaugeInfinie::PositionDeDepart() const { return FMarge - FNbImage * (FMarge + FLargeurCarre); }

void TQLGaugeInfinie::SetNbImage(int32_t AValeur) {
  const int32_t valeur = std::clamp(AValeur, 0, kNbImageMax);
  if (valeur == FNbImage) return;
  FNbImage = valeur;
  if (FBande) ConstruireBande();
}

void TQLGaugeInfinie::SetChangeCouleurPicture(bool AValeur) {
  if (AValeur == FChangeCouleurPicture) return;
  FChangeCouleurPicture = AValeur;
  if (AValeur) RecolorerImage();
}

void TQLGaugeInfinie::SetCouleur(TColor AValeur) {
  if (AValeur == FCouleur) return;
  FCouleur = AValeur;
  if (FChangeCouleurPicture) RecolorerImage();
}

void TQLGaugeInfinie::SetPicture(const TQLPngImage* AImage) {
  if (AImage == nullptr || AImage->Empty()) {
    FPicture->AssignerImage(QImage());
  } else {
    AImage->InitTransparentBitmap(*FPicture, kCouleurTransparente);
  }
  SurChangementImage();
}

void TQLGaugeInfinie::SurChangementImage() {
  if (FPicture->Empty()) {
    FBande.reset();
  } else {
    ConstruireBande();
  }
}

void TQLGaugeInfinie::ConstruireBande() {
  const int32_t s = ConvertirDPI(2);
  FEspacement = s;
  const int32_t a = height() - 2 * s;
  // Five images at a height of 20 with a spacing of 2 give squares of 16 and a strip of 5 * 16 + 4
  // * 2 = 88. With no image the width is negative and the strip is dropped below.
  const int32_t largeur = a * FNbImage + (FNbImage - 1) * s;
  if (a <= 0 || largeur <= 0 || FPicture->Empty()) {
    FBande.reset();
    return;
  }
  FBande = std::make_unique<TBitmap>(largeur, a);
  TCanvasQt& canvas = FBande->Canvas();
  canvas.SetBrush(TBrush{clWhite, bsSolid});
  canvas.FillRect(TRect{0, 0, largeur, a});
  for (int32_t k = 0; k < FNbImage; ++k) {
    const int32_t x = k * (a + s);
    canvas.StretchDraw(TRect{x, 0, x + a, a}, *FPicture);
  }
  FBande->SetTransparent(true);
  FBande->SetTransparentColor(kCouleurTransparente);
}

// Replaces the dominant colour in FPicture itself, so a later change of colour starts from the
// recoloured picture. The strip holds drawn copies and has to be rebuilt afterwards.
void TQLGaugeInfinie::RecolorerImage() {
  if (FPicture->Empty()) return;
  const TColor dominante = TUtilitairesCouleur::CouleurDominante(*FPicture);
  if (TUtilitairesCouleur::CouleursIdentique(dominante, FCouleur)) return;
  TBitmapChangeColor changement;
  changement.AjouterCouleursEnCorrespondance(dominante, FCouleur);
  static_cast<void>(changement.ChangeImage(*FPicture));
  ConstruireBande();
}

void TQLGaugeInfinie::DemarrerAnimation() {
  if (!HandleAllocated() || FEnAnimation) return;
  FHauteurCarre = height() - 2 * FMarge;
  FLargeurCarre = FHauteurCarre;
  FEnAnimation = true;
  SetTimer(kMinuterieAnimation, kIntervalleAnimationMs);
}

void TQLGaugeInfinie::ArreterAnimation() {
  if (!HandleAllocated() || !FEnAnimation) return;
  FEnAnimation = false;
  static_cast<void>(KillTimer(kMinuterieAnimation));
  // The next start resumes with the row near the left edge rather than outside it; without FEtape,
  // Paint shows just the frame.
  FPosition = FEspacement;
  FEtape.reset();
  Invalidate();
}

void TQLGaugeInfinie::MinuterieEchue(uint32_t ANumero) {
  if (ANumero == kMinuterieAnimation && FEnAnimation) DessinerEtape();
}

void TQLGaugeInfinie::DessinerEtape() {
  FPosition += FMarge / 2;
  const int32_t largeur = width() - 2 * FMarge;
  const int32_t hauteur = FHauteurCarre;
  if (largeur > 0 && hauteur > 0) {
    if (!FEtape) FEtape = std::make_unique<TBitmap>();
    FEtape->SetSize(largeur, hauteur);
    TCanvasQt& canvas = FEtape->Canvas();
    canvas.SetBrush(TBrush{CouleurFond, bsSolid});
    canvas.FillRect(TRect{0, 0, largeur, hauteur});
    if (FPicture->Empty()) {
      canvas.SetBrush(TBrush{FCouleur, bsSolid});
      for (int32_t i = 0; i < FNbImage; ++i) {
        const int32_t x = FPosition + i * (FLargeurCarre + FMarge);
        canvas.FillRect(TRect{x, 0, x + FLargeurCarre, FHauteurCarre});
      }
    } else if (FBande) {
      canvas.Draw(FPosition, 0, *FBande);
    }
    update(FMarge, FMarge, largeur, hauteur);
  }
  // FPosition is counted from the left of FEtape. At a width of 100 and a margin of 2, FEtape is
  // 96 wide and the row starts over from 98, once wholly out of sight.
  if (FPosition >= width() - FMarge) FPosition = PositionDeDepart();
}

void TQLGaugeInfinie::Paint(TCanvas& ACanvas) {
  const int32_t w = width();
  const int32_t h = height();
  const TColor cadre = CouleurCadreJauge();
  ACanvas.SetPen(TPen{cadre, 1, psSolid});
  ACanvas.SetBrush(TBrush{CouleurFond, bsSolid});
  ACanvas.Rectangle(0, 0, w, h);
  // The corners softened.
  ACanvas.SetBrush(TBrush{cadre, bsSolid});
  for (const TPoint p : {TPoint{1, 1}, TPoint{1, h - 2}, TPoint{w - 2, 1}, TPoint{w - 2, h - 2}}) {
    ACanvas.FillRect(TRect{p.X, p.Y, p.X + 1, p.Y + 1});
  }
  if (FEnAnimation && FEtape) ACanvas.Draw(FMarge, FMarge, *FEtape);
}

void TQLGaugeInfinie::SurChangementAffichage() {
  if (!StartAuto) return;
  // isHidden tells whether this widget itself was hidden: a hidden parent alone does not stop the
  // animation. The handle must exist before DemarrerAnimation, which otherwise returns at once.
  if (!isHidden()) {
    HandleNeeded();
    DemarrerAnimation();
  } else {
    ArreterAnimation();
  }
}

void TQLGaugeInfinie::showEvent(QShowEvent* AEvenement) {
  TControleQL::showEvent(AEvenement);
  SurChangementAffichage();
}

void TQLGaugeInfinie::hideEvent(QHideEvent* AEvenement) {
  TControleQL::hideEvent(AEvenement);
  SurChangementAffichage();
}

}  // namespace ql
