/*
 * Scrolls content by moving the child widgets themselves. Resizes, scale changes and the child
 * watcher's callback lead to MettreAJourBarresDefilement, which measures the children and then
 * shows, ranges and places the two bars; a bar's value change goes to Defiler, which shifts the
 * children and records the offset. Portee adds that offset back, so the measured extent does not
 * depend on the scroll position. Resizes also restart a timer, whose expiry calls
 * DeclencherPostResize.
 */
#include "gui/conteneurs/QLFrame.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "gui/conteneurs/SurveillanceEnfants.h"
#include "gui/controles/Alignement.h"
#include "gui/controles/EtatComposant.h"
#include "gui/controles/PreparationSkin.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

// The bars are children of the frame, so Qt deletes them with it, and every loop over the children
// has to leave them out through EstBarre.
TQLCustomFrame::TQLCustomFrame(QWidget* AParent)
    : TControleQL(AParent),
      FBarreHorizontale(new QScrollBar(Qt::Horizontal, this)),
      FBarreVerticale(new QScrollBar(Qt::Vertical, this)) {
  PreparerControleSkin(this, StyleElementsClientBordure);
  TFont police;
  InitialiserPoliceParDefaut(&police);
  SetFont(police);
  SetParentColor(false);
  SetColor(GetCouleurFond());
  for (QScrollBar* barre : {FBarreHorizontale, FBarreVerticale}) {
    barre->hide();
    QScrollBar::connect(barre, &QScrollBar::valueChanged, this,
                        [this, barre](int AValeur) { Defiler(barre->orientation(), AValeur); });
  }
  ActiverAlignement(this);
  // The watcher also receives EstBarre, because the update it calls moves and shows the bars,
  // which are not content.
  FSurveillant = new TSurveillantEnfants(
      this, [this] { MettreAJourBarresDefilement(); }, [this](const QObject* AObjet) { return EstBarre(AObjet); });
}

// The watch goes first: the children's last events need nothing of the
// frame being destroyed.
TQLCustomFrame::~TQLCustomFrame() { delete FSurveillant; }

void TQLCustomFrame::SetShowCaptionFormat(TypePCaptionFormat AValeur) {
  FShowCaptionFormat = AValeur;
  Invalidate();
}

void TQLCustomFrame::SetShowCaptionHAlign(TAlignment AValeur) {
  FShowCaptionHAlign = AValeur;
  Invalidate();
}

void TQLCustomFrame::SetShowCaptionVAlign(TVerticalAlignment AValeur) {
  FShowCaptionVAlign = AValeur;
  Invalidate();
}

void TQLCustomFrame::SetShowCaption(const String& AValeur) {
  FShowCaption = AValeur;
  Invalidate();
}

// Turning it off hides both bars and brings scrolled content back to the origin.
void TQLCustomFrame::SetAutoScroll(bool AValeur) {
  FAutoScroll = AValeur;
  MettreAJourBarresDefilement();
}

bool TQLCustomFrame::EstBarre(const QObject* AObjet) const {
  return AObjet == FBarreHorizontale || AObjet == FBarreVerticale;
}

// A child moved from 300 to 250 by a scroll of 50, 100 wide and without margins, still counts as
// 250 + 100 + 50 = 400. Without a child that counts, the result is 0.
int32_t TQLCustomFrame::Portee(Qt::Orientation AOrientation) const {
  const bool horizontale = AOrientation == Qt::Horizontal;
  int32_t portee = 0;
  for (QObject* objet : children()) {
    auto* enfant = qobject_cast<QWidget*>(objet);
    if (enfant == nullptr || EstBarre(enfant) || enfant->isWindow() || enfant->isHidden()) continue;
    const TAlign align = GetAlign(enfant);
    // Only unaligned children and those aligned to the starting side count; the other alignments
    // depend on the frame's own size and say nothing about how much room the content needs.
    if (align != alNone && align != (horizontale ? alLeft : alTop)) continue;
    const QRect g = enfant->geometry();
    const QMargins m = MargesEffectives(enfant);
    portee = std::max(portee, horizontale ? g.right() + 1 + m.right() + FDecalageX
                                          : g.bottom() + 1 + m.bottom() + FDecalageY);
  }
  return portee;
}

void TQLCustomFrame::MettreAJourBarresDefilement() {
  // At design time the bars stay as they are.
  if ((EtatComposant(this) & csDesigning) != 0) return;
  const int32_t porteeH = PorteeHorizontale();
  const int32_t porteeV = PorteeVerticale();
  const bool horizontale = FAutoScroll && width() < porteeH;
  const bool verticale = FAutoScroll && height() < porteeV;
  const int32_t epaisseur = FBarreVerticale->sizeHint().width();
  const int32_t hauteurBarre = FBarreHorizontale->sizeHint().height();
  const auto regler = [](QScrollBar* ABarre, bool AVisible, int32_t APortee, int32_t AVue) {
    const QSignalBlocker bloque(ABarre);
    ABarre->setRange(0, AVisible ? std::max(0, APortee - AVue) : 0);
    ABarre->setPageStep(std::max(1, AVue));
    ABarre->setVisible(AVisible);
  };
  // Back to the origin first when a bar goes.
  if (!horizontale && FDecalageX != 0) Defiler(Qt::Horizontal, 0);
  // The bar's signals are blocked while regler sets its range, so the content has to be moved back
  // explicitly.
  if (!verticale && FDecalageY != 0) Defiler(Qt::Vertical, 0);
  // Each range leaves out the strip covered by the other bar. With a frame 200 wide, content 300
  // wide and a vertical bar 16 thick, the view is 184 and the range runs from 0 to 116.
  regler(FBarreHorizontale, horizontale, porteeH, width() - (verticale ? epaisseur : 0));
  regler(FBarreVerticale, verticale, porteeV, height() - (horizontale ? hauteurBarre : 0));
  FBarreHorizontale->setGeometry(0, height() - hauteurBarre, width() - (verticale ? epaisseur : 0), hauteurBarre);
  FBarreVerticale->setGeometry(width() - epaisseur, 0, epaisseur, height() - (horizontale ? hauteurBarre : 0));
  // Children added after the bars would otherwise be stacked above them.
  FBarreHorizontale->raise();
  FBarreVerticale->raise();
}

// The children move against the value: going from 0 to 30 gives a delta of -30. Hidden children
// move too, unlike in Portee, so they are in the right place when shown later.
void TQLCustomFrame::Defiler(Qt::Orientation AOrientation, int32_t AValeur) {
  int32_t& decalage = AOrientation == Qt::Horizontal ? FDecalageX : FDecalageY;
  const int32_t delta = decalage - AValeur;
  if (delta == 0) return;
  decalage = AValeur;
  for (QObject* objet : children()) {
    auto* enfant = qobject_cast<QWidget*>(objet);
    if (enfant == nullptr || EstBarre(enfant) || enfant->isWindow()) continue;
    enfant->move(enfant->pos() + (AOrientation == Qt::Horizontal ? QPoint(delta, 0) : QPoint(0, delta)));
  }
}

void TQLCustomFrame::DeclencherPostResize() {
  if (OnPostResize) OnPostResize(this);
  // The caption is aligned within the client area, so a new size can change its place.
  if (!FShowCaption.empty()) Invalidate();
}

void TQLCustomFrame::PeindreLegende(TCanvas& ACanvas) {
  // Clears the rectangle so that RectLegende does not keep reporting a caption that is gone.
  if (FShowCaption.empty()) {
    FRectLegende = TRect{};
    return;
  }
  ACanvas.SetFont(Font());
  DessinerLegende(ACanvas, Color(), ClientRect(), FShowCaption, FShowCaptionHAlign, FShowCaptionVAlign,
                  FShowCaptionFormat, FRectLegende);
}

void TQLCustomFrame::Paint(TCanvas& ACanvas) {
  TControleQL::Paint(ACanvas);
  PeindreLegende(ACanvas);
}

void TQLCustomFrame::VisibleChanged() {
  TControleQL::VisibleChanged();
  // A resize notice still pending when the frame becomes visible is delivered here; the timer is
  // killed first so that it does not come twice.
  if (!isHidden() && KillTimer(kMinuterieRetaillage)) DeclencherPostResize();
}

void TQLCustomFrame::MinuterieEchue(uint32_t ANumero) {
  if (ANumero != kMinuterieRetaillage) return;
  (void)KillTimer(kMinuterieRetaillage);
  DeclencherPostResize();
}

void TQLCustomFrame::ChangeScale(int32_t AM, int32_t AD) {
  TControleQL::ChangeScale(AM, AD);
  MettreAJourBarresDefilement();
}

void TQLCustomFrame::resizeEvent(QResizeEvent* AEvenement) {
  TControleQL::resizeEvent(AEvenement);
  MettreAJourBarresDefilement();
  // While loading, the bars are already updated but no resize notice is scheduled.
  if ((EtatComposant(this) & csLoading) != 0) return;
  (void)KillTimer(kMinuterieRetaillage);
  // Each resize starts the delay again, so only the last of a series lets it run out.
  SetTimer(kMinuterieRetaillage, 1);
}

}  // namespace ql
