/*
 * Keeps the picture of a control in a buffer and copies it to the screen; a paint redraws the
 * buffer only when FTamponValide is false. CanvasDessin picks the target, so the same drawing code
 * serves an external canvas, the buffer or the control itself. DessinerZone fills the background
 * and then sizes the surface, and TQLDrawingZone calls its event after that. Property changes
 * merely drop the valid flag, while Repaint draws at once.
 */
#include "gui/controles/QLDrawingZone.h"

#include <QCursor>
#include <QResizeEvent>
#include <algorithm>

#include "gui/controles/Alignement.h"
#include "gui/controles/EtatComposant.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

constexpr int32_t kTailleZoneMax = 65535;
constexpr int32_t kPauseReaffichageHintMs = 300;
constexpr int32_t kPauseMasquageHintMs = 5000;

}  // namespace

TQLCustomDrawingZone::TQLCustomDrawingZone(QWidget* AParent) : TControleQL(AParent) {
  // Qt then does not erase the background before a paint, which would show as flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  InitialiserPoliceParDefaut(&Police);
  resize(65, 17);
}

void TQLCustomDrawingZone::SetTampon(bool AValeur) {
  if (AValeur == FAvecTampon) return;
  FAvecTampon = AValeur;
  // What the buffer holds may date from before the switch, so the next paint redraws it.
  FTamponValide = false;
  update();
}

TCanvas* TQLCustomDrawingZone::CanvasDessin() {
  if (FCanvasExterne != nullptr) return FCanvasExterne;
  if (FAvecTampon) return &FTampon.Canvas();
  return FCanvasControle;
}

void TQLCustomDrawingZone::AfficherTampon() {
  if (!FAvecTampon) return;
  // Outside a paint there is no control canvas: the copy is left to the next paint event, which
  // does not rebuild a buffer that is still valid.
  if (FCanvasControle != nullptr) {
    FCanvasControle->Draw(0, 0, FTampon);
  } else {
    update();
  }
}

int32_t TQLCustomDrawingZone::LargeurZone() const { return FAvecTampon ? FTampon.GetWidth() : width(); }
int32_t TQLCustomDrawingZone::HauteurZone() const { return FAvecTampon ? FTampon.GetHeight() : height(); }

bool TQLCustomDrawingZone::TamponVideEnDessin() const {
  return FCanvasExterne == nullptr && FAvecTampon && (FTampon.GetWidth() == 0 || FTampon.GetHeight() == 0);
}

// Walks up to the top window, so a form that is loading or being destroyed holds back the zones
// inside it too.
bool TQLCustomDrawingZone::EnChargement() const {
  for (const QWidget* w = this; w != nullptr; w = w->parentWidget()) {
    if ((EtatComposant(w) & (csLoading | csReading | csDestroying)) != 0) return true;
  }
  return false;
}

void TQLCustomDrawingZone::Repaint() {
  if (EnChargement() || !isVisible()) return;
  DessinerZone();
  TControleQL::Repaint();
}

QImage TQLCustomDrawingZone::ImageGlissement() {
  DrawContexts.Inclure(dcDrag);
  DessinerZone();
  // A copy, because the second DessinerZone below draws the normal look over the same buffer.
  FImageGlissement = FTampon.ImageDessinee().copy(0, 0, width(), height());
  DrawContexts.Exclure(dcDrag);
  DessinerZone();
  return FImageGlissement;
}

void TQLCustomDrawingZone::DessinerFond() {
  // An empty buffer has no canvas yet: sizing it fills it with the colour.
  if (TamponVideEnDessin()) return;
  TCanvas* canvas = CanvasDessin();
  if (canvas == nullptr) return;
  canvas->SetFont(Police);
  canvas->SetBrush(TBrush{Color(), bsSolid});
  canvas->FillRect(canvas->ClipRect());
}

void TQLCustomDrawingZone::DessinerZone() {
  // Raised before the drawing, so that a change made while drawing can drop it again and the next
  // paint redraws.
  FTamponValide = true;
  DessinerFond();
  RedimensionnerZone(std::clamp(width(), 0, kTailleZoneMax), std::clamp(height(), 0, kTailleZoneMax));
}

void TQLCustomDrawingZone::RedimensionnerZone(int32_t ALargeur, int32_t AHauteur) {
  if (!FAvecTampon) {
    if (GetAlign(this) != alClient) resize(ALargeur, AHauteur);
    return;
  }
  if (FTampon.GetWidth() < ALargeur || FTampon.GetHeight() < AHauteur) {
    // One side may shrink while the other grows: from 100 × 50 to 80 × 60 the differences are -20
    // and 10, and only the 10 new rows are filled.
    Agrandir(ALargeur - FTampon.GetWidth(), AHauteur - FTampon.GetHeight());
  } else {
    FTampon.SetSize(ALargeur, AHauteur);
  }
  // The buffer's canvas exists from here on.
  if (!TamponVideEnDessin()) FTampon.Canvas().FillRect(TRect{});
}

void TQLCustomDrawingZone::Agrandir(int32_t ADx, int32_t ADy) {
  TFont police = Police;
  // An empty buffer has no drawing state to save, so the pen starts as default and the brush as
  // the zone's colour.
  if (TamponVideEnDessin()) {
    FStyloSauve = TPen{};
    FPinceauSauve = TBrush{Color(), bsSolid};
  } else {
    TCanvas* dessin = CanvasDessin();
    FStyloSauve = dessin->Pen();
    FPinceauSauve = dessin->Brush();
    police = dessin->Font();
  }
  const int32_t ancienneLargeur = FTampon.GetWidth();
  const int32_t ancienneHauteur = FTampon.GetHeight();
  FTampon.SetSize(std::max(0, ancienneLargeur + ADx), std::max(0, ancienneHauteur + ADy));
  // Resizing gives the buffer a new canvas: the drawing state goes back.
  TCanvas& canvas = FTampon.Canvas();
  // Only a solid brush fills the new strips. Going from 100 to 120 wide fills columns 100 to 119;
  // when both sides grow, the corner is covered twice, to no effect.
  if (FPinceauSauve.Style == bsSolid) {
    canvas.SetBrush(FPinceauSauve);
    if (ADx > 0) canvas.FillRect(TRect{ancienneLargeur, 0, FTampon.GetWidth(), FTampon.GetHeight()});
    if (ADy > 0) canvas.FillRect(TRect{0, ancienneHauteur, FTampon.GetWidth(), FTampon.GetHeight()});
  }
  if (TamponVideEnDessin()) return;
  TCanvas* apres = CanvasDessin();
  apres->SetBrush(FPinceauSauve);
  apres->SetPen(FStyloSauve);
  apres->SetFont(police);
}

void TQLCustomDrawingZone::Paint(TCanvas& ACanvas) {
  // From here on resizeEvent may repaint at once.
  FDejaPeint = true;
  FCanvasControle = &ACanvas;
  if (FAvecTampon) {
    if (!FTamponValide) DessinerZone();
    ACanvas.Draw(0, 0, FTampon);
  } else {
    DessinerZone();
  }
  // ACanvas is only lent for this call; CanvasDessin must not hand it out afterwards.
  FCanvasControle = nullptr;
}

bool TQLCustomDrawingZone::HintAAfficher(TInfosHint& AInfos) {
  AInfos.Texte = Hint();
  if (OnDemandeHint) {
    const QPoint position = mapFromGlobal(QCursor::pos());
    OnDemandeHint(*this, position.x(), position.y(), AInfos.Texte);
    AInfos.Couleur = clWhite;
  }
  // Tested after the handler, which can therefore supply a text where Hint is empty or cancel one
  // by emptying it.
  if (AInfos.Texte.empty()) return false;
  AInfos.PauseReaffichageMs = kPauseReaffichageHintMs;
  AInfos.PauseMasquageMs = kPauseMasquageHintMs;
  return ShowHint();
}

void TQLCustomDrawingZone::MouseEnter() {
  // Runs before the repaint, so that what a subclass changes here is already in the picture.
  SourisEntree();
  if (SuiviSurvol) {
    DrawContexts.Inclure(dcRollOver);
    Repaint();
  }
}

void TQLCustomDrawingZone::MouseLeave() {
  SourisSortie();
  if (SuiviSurvol) {
    DrawContexts.Exclure(dcRollOver);
    Repaint();
  }
}

void TQLCustomDrawingZone::resizeEvent(QResizeEvent* AEvenement) {
  TControleQL::resizeEvent(AEvenement);
  // With a buffer this compares against the buffer's size, so coming back to that size costs
  // nothing. Without one the two are the same and the method ends here.
  if (width() == LargeurZone() && height() == HauteurZone()) return;
  FTamponValide = false;
  // Before the first paint, or outside the parent's rectangle, dropping the flag is enough: the
  // next paint draws.
  if (parentWidget() != nullptr && FDejaPeint && parentWidget()->rect().intersects(geometry())) Repaint();
}

void TQLDrawingZone::DessinerZone() {
  TQLCustomDrawingZone::DessinerZone();
  // Fetched after the inherited call, since sizing the buffer gives it a new canvas. Null without
  // a buffer outside a paint.
  TCanvas* canvas = CanvasDessin();
  if (canvas == nullptr) return;
  canvas->SetBrush(TBrush{Color(), bsSolid});
  canvas->SetFont(Police);
  canvas->FillRect(canvas->ClipRect());
  if (OnCustomDraw) OnCustomDraw(*this, *canvas, DrawContexts);
}

}  // namespace ql
