// A control whose picture is drawn by code into an image of its own (the
// buffer) and copied to the screen: subclasses implement DessinerZone and
// get repaints without flicker, a drag image of their own look, and hints
// asked per mouse position. TQLDrawingZone draws through an event. Main
// thread only.
#pragma once

#include <QImage>
#include <functional>

#include "framework/base/EnsembleEnumere.h"
#include "framework/base/TypeInfo.h"
#include "framework/dessin/Canvas.h"
#include "gui/controles/ControleQL.h"
#include "gui/dessin/Bitmap.h"

namespace ql {

QL_ENUMERATION(TDrawContext, dcSelected, dcDrag, dcPrint, dcRollOver)
using TDrawContexts = TEnsembleEnumere<TDrawContext>;

class TQLCustomDrawingZone : public TControleQL {
 public:
  // Asked when a hint is about to show, at the pointer's position in the
  // zone; may change the text.
  using TDemandeHint = std::function<void(TQLCustomDrawingZone& ASender, int32_t X, int32_t Y, String& AHint)>;

  explicit TQLCustomDrawingZone(QWidget* AParent = nullptr);

  // Drawing goes through the buffer (the default).
  bool Tampon() const { return FAvecTampon; }
  void SetTampon(bool AValeur);
  bool TamponValide() const { return FTamponValide; }
  bool DejaPeint() const { return FDejaPeint; }
  const TBitmap& BitmapTampon() const { return FTampon; }
  // When set, all drawing goes there (printing, drawing elsewhere).
  TCanvas* CanvasExterne() const { return FCanvasExterne; }
  void SetCanvasExterne(TCanvas* ACanvas) { FCanvasExterne = ACanvas; }
  // The external canvas, else the buffer's (once it has a size), else the
  // control's (during its paint only; nil otherwise).
  TCanvas* CanvasDessin();
  // Shows the buffer on the control (after drawing part of it directly).
  void AfficherTampon();
  int32_t LargeurZone() const;
  int32_t HauteurZone() const;

  TDrawContexts DrawContexts;
  bool SuiviSurvol = false;
  TDemandeHint OnDemandeHint;
  // The control's font (Arial 8 in the theme's text colour at start).
  TFont Police;

  // Draws into the buffer at once, then shows it; nothing while the zone or
  // its form loads, reads or goes.
  void Repaint() override;
  // The zone's drag image: drawn with dcDrag, then the normal look again.
  QImage ImageGlissement();

  // Sizes the drawing surface: the buffer (kept pixels, new strips in the
  // drawing brush), or without one the control itself unless it fills its
  // parent.
  virtual void RedimensionnerZone(int32_t ALargeur, int32_t AHauteur);

 protected:
  virtual void DessinerFond();
  // Subclasses call the inherited one first.
  virtual void DessinerZone();
  virtual void SourisEntree() {}
  virtual void SourisSortie() {}

  void Paint(TCanvas& ACanvas) override;
  bool HintAAfficher(TInfosHint& AInfos) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void VisibleChanged() override { FTamponValide = false; }
  void FontChanged() override { FTamponValide = false; }
  void ColorChanged() override { FTamponValide = false; }
  void resizeEvent(QResizeEvent* AEvenement) override;

 private:
  void Agrandir(int32_t ADx, int32_t ADy);
  bool EnChargement() const;
  // The drawing goes to the buffer and it has no pixel yet.
  bool TamponVideEnDessin() const;

  TBitmap FTampon{0, 0, TPixelFormat::pf24bit};
  bool FAvecTampon = true;
  bool FTamponValide = false;
  bool FDejaPeint = false;
  TCanvas* FCanvasExterne = nullptr;
  TCanvas* FCanvasControle = nullptr;
  TPen FStyloSauve;
  TBrush FPinceauSauve;
  QImage FImageGlissement;
};

class TQLDrawingZone : public TQLCustomDrawingZone {
 public:
  using TQLCustomDrawEvent = std::function<void(TQLDrawingZone& ASender, TCanvas& ACnvs, TDrawContexts AContexts)>;
  using TQLCustomDrawingZone::TQLCustomDrawingZone;

  TQLCustomDrawEvent OnCustomDraw;

 protected:
  void DessinerZone() override;
};

}  // namespace ql
