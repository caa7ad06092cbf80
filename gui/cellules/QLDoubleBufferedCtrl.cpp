/*
 * Keeps two bitmaps in step, the buffer FTampon and the window picture FFenetre, and turns Qt's
 * paint, size, timer and mouse events into work on them. A redraw runs through RedessinerTampon,
 * which hides the drawn controls, calls DessinerTampon and lets OnRecreateBuffer show controls
 * again; CopierVersFenetre then carries the result to FFenetre, which Paint puts on screen. Mouse
 * events look up a control by position and pass it the press, move or click. The shape methods
 * draw on whatever GetCanvasDessin returns, through FGraphique when UtiliserGDIPlus allows it and
 * with plain canvas calls otherwise, so CreerGraphique has to run before anything is anti-aliased.
 */
#include "gui/cellules/QLDoubleBufferedCtrl.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <algorithm>

#include "framework/dessin/CanvasEnregistreur.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "gui/base/ConversionsQt.h"
#include "gui/controles/QLDpi.h"
#include "gui/lisse/QLDessinLisse.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

// GDI+'s forward diagonal hatch.
constexpr int32_t kHachureDiagonale = 2;

// Qt leaves the released button out of buttons() on a release, so button() is added to keep it in
// the state. During a move button() is empty and adds nothing.
TDrawControl::TShiftState EtatTouches(const QMouseEvent& AEvenement) {
  TDrawControl::TShiftState etat;
  const Qt::KeyboardModifiers touches = AEvenement.modifiers();
  if (touches & Qt::ShiftModifier) etat.Inclure(TDrawControl::ssShift);
  if (touches & Qt::AltModifier) etat.Inclure(TDrawControl::ssAlt);
  if (touches & Qt::ControlModifier) etat.Inclure(TDrawControl::ssCtrl);
  const Qt::MouseButtons boutons = AEvenement.buttons() | AEvenement.button();
  if (boutons & Qt::LeftButton) etat.Inclure(TDrawControl::ssLeft);
  if (boutons & Qt::RightButton) etat.Inclure(TDrawControl::ssRight);
  if (boutons & Qt::MiddleButton) etat.Inclure(TDrawControl::ssMiddle);
  if (AEvenement.type() == QEvent::MouseButtonDblClick) etat.Inclure(TDrawControl::ssDouble);
  return etat;
}

TPoint PointSouris(const QMouseEvent& AEvenement) {
  const QPoint point = AEvenement.position().toPoint();
  return TPoint{point.x(), point.y()};
}

}  // namespace

TQLDoubleBufferedCtrl::TQLDoubleBufferedCtrl(QWidget* AParent) : TControleQL(AParent) {
  // Qt no longer erases the background before a paint, so Paint has to cover the whole client area
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt sends moves only while a button is held, and hovering would not work.
  setMouseTracking(true);
  TFont police;
  InitialiserPoliceParDefaut(&police);
  SetFont(police);
  resize(200, 200);
  // The mark makes the first Paint draw the buffer. A virtual call in a constructor runs this
  // class's version, not a descendant's.
  MarquerARedessiner();
  if (TCanvas* mesure = CanvasMesureAvecPolice(Font(), PixelsPerInch())) FTailleCaractere = mesure->TextExtent(u"0");
}

// The drawn controls hold pointers to the canvases of both bitmaps, and the context was made on
// one of these canvases, so they go first, while the bitmaps still exist.
TQLDoubleBufferedCtrl::~TQLDoubleBufferedCtrl() {
  FControleSurvole = nullptr;
  FControles.clear();
  FGraphique.reset();
}

// A null external canvas casts to null and gives false. So does an external canvas that does not
// record: drawing goes to it, but it does not count as printing by itself.
bool TQLDoubleBufferedCtrl::EstMetafile() const {
  return dynamic_cast<const TCanvasEnregistreur*>(FCanvasExterne) != nullptr;
}

TCanvas* TQLDoubleBufferedCtrl::GetCanvasDessin() {
  if (FCanvasExterne != nullptr) return FCanvasExterne;
  if (FTampon.GetWidth() == 0 || FTampon.GetHeight() == 0) return nullptr;
  return &FTampon.Canvas();
}

void TQLDoubleBufferedCtrl::ActiverSiNecessaire() {
  if (!EstPret()) Activer();
}

void TQLDoubleBufferedCtrl::SetModeImpression(bool AValeur) {
  FModeImpression = AValeur;
  // Marked separately because Invalidate returns early before activation or during an update; the
  // mark then waits for the next Paint.
  MarquerARedessiner();
  Invalidate();
}

// When this is false the shape methods fall back to plain canvas calls, so a null FGraphique is a
// normal state and not an error.
bool TQLDoubleBufferedCtrl::UtiliserGDIPlus() const {
  return !RestrictionsApiWindows().SansGDIPlus && !EstImpression() && FGraphique != nullptr;
}

void TQLDoubleBufferedCtrl::ReinitialiserZoneTampon() {
  FZoneTampon = TRect{0, 0, width(), height()};
  if (TCanvas* canvas = GetCanvasDessin()) canvas->SetFont(Font());
}

// Calls may nest: after two BeginUpdate the first EndUpdate goes from 2 to 1 and stops, the second
// reaches 0 and repaints. A call without a matching BeginUpdate is ignored. OnEndUpdate runs with
// the level already at 0, so what it changes is part of the Repaint that follows.
void TQLDoubleBufferedCtrl::EndUpdate() {
  if (FNiveauMiseAJour < 1) return;
  --FNiveauMiseAJour;
  if (FNiveauMiseAJour != 0) return;
  if (OnEndUpdate) OnEndUpdate();
  Repaint();
}

TCanvas* TQLDoubleBufferedCtrl::CanvasTamponControles() {
  return FTampon.GetWidth() > 0 && FTampon.GetHeight() > 0 ? &FTampon.Canvas() : nullptr;
}

TCanvas* TQLDoubleBufferedCtrl::CanvasFenetreControles() {
  return FFenetre.GetWidth() > 0 && FFenetre.GetHeight() > 0 ? &FFenetre.Canvas() : nullptr;
}

const TGraphic* TQLDoubleBufferedCtrl::ImageTamponControles() const {
  return FTampon.GetWidth() > 0 && FTampon.GetHeight() > 0 ? &FTampon : nullptr;
}

// Must follow each SetSize of the bitmaps, otherwise the controls would keep canvases that no
// longer exist.
void TQLDoubleBufferedCtrl::DonnerCanvasAuxControles() {
  for (const auto& controle : FControles) {
    controle->SetCanvas(CanvasTamponControles(), CanvasFenetreControles(), ImageTamponControles());
  }
}

void TQLDoubleBufferedCtrl::DessinerTampon(int32_t ALargeur, int32_t AHauteur) {
  // A width of 70000 becomes 65535 and a negative one becomes 0.
  const int32_t largeur = std::clamp(ALargeur, 0, kTailleTamponMax);
  const int32_t hauteur = std::clamp(AHauteur, 0, kTailleTamponMax);
  if (!EstMetafile() && (largeur != FTampon.GetWidth() || hauteur != FTampon.GetHeight())) {
    // Resizing makes the bitmaps' canvases again: the context and the drawn
    // controls follow.
    const bool avecGraphique = FGraphique != nullptr;
    // The context is tied to the old canvas, so it goes before the bitmap changes size and is made
    // again afterwards, but only if there was one.
    FGraphique.reset();
    FTampon.SetSize(largeur, hauteur);
    FFenetre.SetSize(largeur, hauteur);
    DonnerCanvasAuxControles();
    if (avecGraphique) CreerGraphique();
  }
  FZoneTampon = TRect{0, 0, largeur, hauteur};
  // Cleared before the null test, so a control without any pixel does not stay marked.
  FARedessiner = false;
  TCanvas* canvas = GetCanvasDessin();
  if (canvas == nullptr) return;
  canvas->SetFont(Font());
  canvas->SetBrush(TBrush{Color(), bsSolid});
  canvas->FillRect(FZoneTampon);
  // Measured with the font just set; SetSurvol receives this size when the controls are painted.
  FTailleCaractere = canvas->TextExtent(u"0");
}

// Hiding the controls first means that, after the redraw, the visible ones are those shown again
// by DessinerTampon or OnRecreateBuffer. The hovered control is forgotten too, so the next mouse
// move enters it afresh and restores its live look.
void TQLDoubleBufferedCtrl::RedessinerTampon(int32_t ALargeur, int32_t AHauteur) {
  const TPoint origine = (EstImpression() || !HandleAllocated() || parentWidget() == nullptr) ? TPoint{0, 0}
                                                                                              : ClientOrigin();
  FControleSurvole = nullptr;
  for (const auto& controle : FControles) {
    controle->SetOrigine(origine);
    controle->SetVisible(false);
  }
  DessinerTampon(ALargeur, AHauteur);
  if (OnRecreateBuffer) OnRecreateBuffer(*this);
  // In print the controls may have been made visible, but they are not painted.
  if (EstImpression()) return;
  for (const auto& controle : FControles) {
    if (controle->GetVisible()) controle->SetSurvol(false, FTailleCaractere);
  }
}

void TQLDoubleBufferedCtrl::CopierVersFenetre() {
  if (FFenetre.GetWidth() == 0 || FFenetre.GetHeight() == 0) return;
  TCanvasQt& fenetre = FFenetre.Canvas();
  // Copying is limited to FZoneTampon; what the window picture holds outside it stays as it was.
  fenetre.SetClipRect(FZoneTampon);
  fenetre.Draw(0, 0, FTampon);
  fenetre.RetirerClipRect();
}

void TQLDoubleBufferedCtrl::CopierTampon() {
  if (!HandleAllocated()) return;
  CopierVersFenetre();
  // This only schedules a paint. Paint later shows FFenetre, which is already up to date here.
  update(RectQt(FZoneTampon));
}

// The mark is set even while the control is hidden, so the redraw happens at the first paint once
// it is shown. During an update nothing is recorded, as the outermost EndUpdate repaints
// everything.
void TQLDoubleBufferedCtrl::Invalidate() {
  if (!FActif || FNiveauMiseAJour > 0) return;
  FARedessiner = true;
  if (isVisible()) update();
}

// Unlike Invalidate, the buffer is redrawn at once, visible or not; only the transfer to the
// screen waits for Qt.
void TQLDoubleBufferedCtrl::Repaint() {
  if (!FActif || FNiveauMiseAJour > 0) return;
  MarquerARedessiner();
  RedessinerTampon(width(), height());
  CopierTampon();
}

void TQLDoubleBufferedCtrl::SurFinRedimensionnement() {
  SurAffichage(false);
  MarquerARedessiner();
  Invalidate();
}

void TQLDoubleBufferedCtrl::Paint(TCanvas& ACanvas) {
  if (FARedessiner) {
    RedessinerTampon(width(), height());
    // Without this copy the screen would show the picture from before the redraw.
    CopierVersFenetre();
  }
  if (FFenetre.GetWidth() > 0 && FFenetre.GetHeight() > 0) ACanvas.Draw(0, 0, FFenetre);
  // Beyond the buffer (the control grew and its redraw waits): the colour.
  ACanvas.SetBrush(TBrush{Color(), bsSolid});
  // With a 200 x 100 picture in a 260 x 150 control, this fills the strip from x = 200 to 260 over
  // the full height, and the next line fills from y = 100 to 150 over the full width.
  if (width() > FFenetre.GetWidth()) ACanvas.FillRect(TRect{FFenetre.GetWidth(), 0, width(), height()});
  if (height() > FFenetre.GetHeight()) ACanvas.FillRect(TRect{0, FFenetre.GetHeight(), width(), height()});
}

void TQLDoubleBufferedCtrl::paintEvent(QPaintEvent* AEvenement) {
  // Activation comes before the inherited handler, so that Invalidate and Repaint already work
  // during the first paint.
  if (!FMinuterieActive && !FActif) Activer();
  TControleQL::paintEvent(AEvenement);
  if (!FPremierAffichageFait) {
    // Listeners also get this notification once at the first paint, without any EndUpdate.
    if (OnEndUpdate) OnEndUpdate();
    FPremierAffichageFait = true;
    SurAffichage(true);
  }
}

void TQLDoubleBufferedCtrl::resizeEvent(QResizeEvent* AEvenement) {
  TControleQL::resizeEvent(AEvenement);
  // Before activation a new size needs no timer: the first paint draws the buffer at the size then
  // current.
  if (!FActif) return;
  FMinuterieActive = true;
  SetTimer(kMinuterieRedimensionnement, kDelaiRedimensionnementMs);
}

void TQLDoubleBufferedCtrl::MinuterieEchue(uint32_t ANumero) {
  if (ANumero != kMinuterieRedimensionnement) return;
  static_cast<void>(KillTimer(kMinuterieRedimensionnement));
  FMinuterieActive = false;
  SurFinRedimensionnement();
}

void TQLDoubleBufferedCtrl::VisibleChanged() {
  if (!isHidden() && FMinuterieActive) {
    static_cast<void>(KillTimer(kMinuterieRedimensionnement));
    FMinuterieActive = false;
  }
}

// With drawn controls present, the hint comes from the enabled one under the last known mouse
// position, and an empty text means no hint is shown.
bool TQLDoubleBufferedCtrl::HintAAfficher(TInfosHint& AInfos) {
  if (FControles.empty()) return TControleQL::HintAAfficher(AInfos);
  AInfos.Texte.clear();
  AInfos.PauseReaffichageMs = 200;
  if (TDrawControl* controle = ControleAuPoint(FDernierPointSouris.X, FDernierPointSouris.Y, false)) {
    AInfos.Texte = controle->GetHintPoint(FDernierPointSouris);
  }
  return ShowHint() && !AInfos.Texte.empty();
}

TDrawControl* TQLDoubleBufferedCtrl::ControleAuPoint(int32_t X, int32_t Y, bool AAvecInactifs) {
  for (const auto& controle : FControles) {
    if (controle->GetVisible() && (controle->GetEnabled() || AAvecInactifs) && controle->ContientPoint(TPoint{X, Y})) {
      return controle.get();
    }
  }
  return nullptr;
}

void TQLDoubleBufferedCtrl::mousePressEvent(QMouseEvent* AEvenement) {
  TControleQL::mousePressEvent(AEvenement);
  const TPoint origine = ClientOrigin();
  // The origins date from the last redraw, so they are refreshed for each press, whatever the
  // button, before a control handles it.
  for (const auto& controle : FControles) controle->SetOrigine(origine);
  if (AEvenement->button() != Qt::LeftButton) return;
  const TPoint point = PointSouris(*AEvenement);
  if (TDrawControl* controle = ControleAuPoint(point.X, point.Y, false)) controle->MouseDown(EtatTouches(*AEvenement), point);
}

void TQLDoubleBufferedCtrl::SurvolerControle(TDrawControl* AControle, TPoint APoint,
                                             TDrawControl::TShiftState AShift) {
  if (AControle != FControleSurvole) {
    // Wipes the live look of the control being left. It has to come before SetSurvol, or it would
    // erase the look the new control has just painted.
    CopierTampon();
    // The control left shows its plain look again from now on.
    if (FControleSurvole != nullptr) FControleSurvole->SetVisible(FControleSurvole->GetVisible());
    FControleSurvole = AControle;
    if (AControle != nullptr) {
      AControle->MouseMove(AShift, APoint);
      AControle->SetSurvol(true, FTailleCaractere);
    }
  } else if (AControle != nullptr) {
    AControle->MouseMove(AShift, APoint);
  }
}

void TQLDoubleBufferedCtrl::mouseMoveEvent(QMouseEvent* AEvenement) {
  TControleQL::mouseMoveEvent(AEvenement);
  const TPoint point = PointSouris(*AEvenement);
  // Kept because HintAAfficher is given no position of its own.
  FDernierPointSouris = point;
  TDrawControl* controle = ControleAuPoint(point.X, point.Y, false);
  SurvolerControle(controle, point, EtatTouches(*AEvenement));
  AppliquerCurseur(controle, point);
}

void TQLDoubleBufferedCtrl::AppliquerCurseur(TDrawControl* AControle, TPoint APoint) {
  if (AControle != nullptr) {
    // Saved on the first entry only. When the pointer goes straight from control A to control B,
    // Cursor() is already A's, and saving it again would lose the host's own.
    if (!FCurseurPropre) FCurseurPropre = Cursor();
    SetCursor(AControle->GetCurseurPoint(APoint));
  } else if (FCurseurPropre) {
    SetCursor(*FCurseurPropre);
    FCurseurPropre.reset();
  }
}

// A position of -1, -1 stands for no pointer; leaving then restores the plain look and the host's
// cursor.
void TQLDoubleBufferedCtrl::MouseLeave() {
  FDernierPointSouris = TPoint{-1, -1};
  if (FControleSurvole != nullptr) SurvolerControle(nullptr, FDernierPointSouris, {});
  AppliquerCurseur(nullptr, FDernierPointSouris);
}

void TQLDoubleBufferedCtrl::mouseReleaseEvent(QMouseEvent* AEvenement) {
  TControleQL::mouseReleaseEvent(AEvenement);
  if (AEvenement->button() != Qt::LeftButton) return;
  const TPoint point = PointSouris(*AEvenement);
  // The control is looked up again at the release point, so a press dragged off the controls
  // clicks nothing.
  if (TDrawControl* controle = ControleAuPoint(point.X, point.Y, false)) controle->Click();
}

// The context belongs to the canvas current at this moment. After SetCanvasExterne it has to be
// made again to follow the new target.
void TQLDoubleBufferedCtrl::CreerGraphique() {
  FGraphique.reset();
  if (TCanvas* canvas = GetCanvasDessin()) FGraphique = CreerGraphiqueGDIPlus(*canvas);
}

int32_t TQLDoubleBufferedCtrl::ConvertirTaille(int32_t AValeur) {
  // A recording canvas has its own resolution, read from its font, which may differ from the
  // screen's.
  if (EstMetafile()) return ConvertirSelonDPI(AValeur, FCanvasExterne->Font().GetPixelsPerInch());
  return ConvertirDPI(AValeur);
}

// A dashed pen of width 3 becomes width 1, while a solid one of width 3 is left alone. The change
// stays on the canvas after the call.
void TQLDoubleBufferedCtrl::PreparerPlumeSimple(TCanvas& ACanvas) {
  TPen stylo = ACanvas.Pen();
  if (stylo.Style != psSolid && stylo.Width > 1) {
    stylo.Width = 1;
    ACanvas.SetPen(stylo);
  }
}

void TQLDoubleBufferedCtrl::MoveTo(int32_t X, int32_t Y) {
  if (TCanvas* canvas = GetCanvasDessin(); canvas != nullptr && !UtiliserGDIPlus()) canvas->MoveTo(X, Y);
  // Recorded in both modes, as DessinerLigneGP needs an explicit starting point while the plain
  // canvas tracks its own.
  FPointCourant = TPoint{X, Y};
}

void TQLDoubleBufferedCtrl::LineTo(int32_t X, int32_t Y) {
  TCanvas* canvas = GetCanvasDessin();
  if (canvas != nullptr) {
    if (UtiliserGDIPlus()) {
      DessinerLigneGP(*FGraphique, *canvas, FPointCourant, TPoint{X, Y});
    } else {
      PreparerPlumeSimple(*canvas);
      canvas->LineTo(X, Y);
    }
  }
  FPointCourant = TPoint{X, Y};
}

void TQLDoubleBufferedCtrl::Ellipse(const TRect& ARect, bool AHachure) {
  TCanvas* canvas = GetCanvasDessin();
  if (canvas == nullptr) return;
  if (UtiliserGDIPlus()) {
    // Anti-aliased drawing takes two calls, fill then outline, so that the outline lies on top; a
    // clear brush or pen skips its call. The plain Ellipse below does both at once.
    if (canvas->Brush().Style != bsClear) {
      RemplirEllipseGP(*FGraphique, *canvas, ARect, 0, AHachure ? kHachureDiagonale : HachureUnie);
    }
    if (canvas->Pen().Style != psClear) DessinerEllipseGP(*FGraphique, *canvas, ARect);
    return;
  }
  TBrush brosse = canvas->Brush();
  if (AHachure) canvas->SetBrush(TBrush{brosse.Color, bsFDiagonal});
  canvas->Ellipse(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  // Puts a solid brush of the same colour back after a hatched fill, so the next shape is not
  // hatched.
  if (canvas->Brush().Style != bsClear) canvas->SetBrush(TBrush{brosse.Color, bsSolid});
}

// Anti-aliased drawing uses the two angles and ignores the points; plain drawing does the reverse.
// Callers must give both for the same sector, or screen and print would differ.
void TQLDoubleBufferedCtrl::Pie(const TRect& ARect, TPoint AP1, TPoint AP2, float ADebut, float ABalayage,
                                bool AHachure) {
  TCanvas* canvas = GetCanvasDessin();
  if (canvas == nullptr) return;
  if (UtiliserGDIPlus()) {
    if (canvas->Brush().Style != bsClear) {
      RemplirSecteurGP(*FGraphique, *canvas, ARect, ADebut, ABalayage, 0,
                       AHachure ? kHachureDiagonale : HachureUnie);
    }
    if (canvas->Pen().Style != psClear) DessinerSecteurGP(*FGraphique, *canvas, ARect, ADebut, ABalayage);
    return;
  }
  const TBrush brosse = canvas->Brush();
  if (AHachure) canvas->SetBrush(TBrush{brosse.Color, bsFDiagonal});
  canvas->Pie(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, AP1.X, AP1.Y, AP2.X, AP2.Y);
  if (canvas->Brush().Style != bsClear) canvas->SetBrush(TBrush{brosse.Color, bsSolid});
}

void TQLDoubleBufferedCtrl::Arc(const TRect& ARect, TPoint AP1, TPoint AP2, float ADebut, float ABalayage) {
  TCanvas* canvas = GetCanvasDessin();
  if (canvas == nullptr) return;
  if (UtiliserGDIPlus()) {
    if (canvas->Pen().Style != psClear) DessinerArcGP(*FGraphique, *canvas, ARect, ADebut, ABalayage);
    return;
  }
  // Needed in the plain branch alone; the anti-aliased one takes the pen as it is.
  PreparerPlumeSimple(*canvas);
  canvas->Arc(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, AP1.X, AP1.Y, AP2.X, AP2.Y);
}

void TQLDoubleBufferedCtrl::DessinerCadre(const TRect& ARect, TColor ACouleur) {
  TCanvas* canvas = GetCanvasDessin();
  if (canvas == nullptr) return;
  const TPen stylo = canvas->Pen();
  const TBrush brosse = canvas->Brush();
  canvas->SetPen(TPen{ACouleur, stylo.Width, stylo.Style});
  // A clear brush keeps the plain Rectangle from filling the inside of the frame; the caller's
  // brush is put back at the end.
  canvas->SetBrush(TBrush{brosse.Color, bsClear});
  if (UtiliserGDIPlus()) {
    DessinerRectangleGP(*FGraphique, *canvas, ARect, 0);
  } else {
    canvas->Rectangle(ARect);
  }
  canvas->SetPen(TPen{stylo.Color, canvas->Pen().Width, canvas->Pen().Style});
  canvas->SetBrush(brosse);
}

}  // namespace ql
