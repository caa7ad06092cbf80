/*
 * Resizes a neighbouring control by dragging, and draws two-tone separator lines. The splitter
 * keeps its direction in its cursor: RequestAlign chooses it from the alignment, and painting and
 * dragging read it back, so setting another cursor would change the drag axis. A press finds the
 * neighbour and records the starting point, each move resizes it and realigns the parent, and the
 * release forgets it. TQLLineSep paints from its shape and style alone; its orientation only sets
 * the shape and the size limits.
 */
#include "gui/conteneurs/QLSplitter.h"

#include <QCursor>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

TQLSplitter::TQLSplitter(QWidget* AParent) : TControleQL(AParent) {
  SetParentColor(true);
  SetAlign(alLeft);
}

void TQLSplitter::SetAlign(TAlign AAlign) {
  ::ql::SetAlign(this, AAlign);
  // Must follow the storing of the alignment, which RequestAlign reads back to choose the cursor
  // and the thickness.
  RequestAlign();
}

void TQLSplitter::RequestAlign() {
  const TAlign align = GetAlign(this);
  // Any alignment other than top or bottom, alClient included, counts as a left-right split.
  SetCursor(align == alTop || align == alBottom ? crVSplit : crHSplit);
  if (Cursor() == crVSplit) {
    resize(width(), kEpaisseurSplitter);
  } else {
    resize(kEpaisseurSplitter, height());
  }
  if (parentWidget() != nullptr) AlignerControles(parentWidget());
}

void TQLSplitter::Paint(TCanvas& ACanvas) {
  TControleQL::Paint(ACanvas);
  ACanvas.SetPen({EstSurvole() ? CouleursNeutres[8] : GetCouleurCadre(), 1, psSolid});
  if (Cursor() == crHSplit) {
    // Columns 3 and 4 are the middle two of the 8 pixels, numbered 0 to 7.
    ACanvas.MoveTo(3, 0);
    ACanvas.LineTo(3, height());
    ACanvas.SetPen({clWhite, 1, psSolid});
    ACanvas.MoveTo(4, 0);
    ACanvas.LineTo(4, height());
  } else {
    ACanvas.MoveTo(0, 3);
    ACanvas.LineTo(width(), 3);
    ACanvas.SetPen({clWhite, 1, psSolid});
    ACanvas.MoveTo(0, 4);
    ACanvas.LineTo(width(), 4);
  }
}

// Asked afresh from the pointer's position at each paint, so there is no hover flag to keep in
// step; entering and leaving only repaint.
bool TQLSplitter::EstSurvole() const { return rect().contains(mapFromGlobal(QCursor::pos())); }

void TQLSplitter::MouseEnter() { Repaint(); }

void TQLSplitter::MouseLeave() { Repaint(); }

QWidget* TQLSplitter::Voisin() const {
  QWidget* parent = parentWidget();
  if (parent == nullptr) return nullptr;
  const TAlign align = GetAlign(this);
  const QRect bornes = geometry();
  for (QObject* objet : parent->children()) {
    auto* frere = qobject_cast<QWidget*>(objet);
    if (frere == nullptr || frere == this || frere->isWindow() || frere->isHidden() || GetAlign(frere) != align) {
      continue;
    }
    const QRect g = frere->geometry();
    bool touche = false;
    switch (align) {
      // Looks one pixel past the splitter's edge, at its top left corner or the matching one: a
      // splitter at x = 100 tests x = 99, which a neighbour at 0 and 100 wide covers (0 to 99).
      case alLeft: touche = g.contains(bornes.left() - 1, bornes.top()); break;
      case alRight: touche = g.contains(bornes.right() + 1, bornes.top()); break;
      case alTop: touche = g.contains(bornes.left(), bornes.top() - 1); break;
      case alBottom: touche = g.contains(bornes.left(), bornes.bottom() + 1); break;
      // Other alignments have no neighbour, so a press starts no drag.
      default: break;
    }
    if (touche) return frere;
  }
  return nullptr;
}

void TQLSplitter::mousePressEvent(QMouseEvent* AEvenement) {
  if (AEvenement->button() != Qt::LeftButton) return;
  FVoisin = Voisin();
  if (FVoisin == nullptr) return;
  const bool horizontal = Cursor() == crHSplit;
  // Screen coordinates, because the splitter itself moves during the drag and local ones would
  // shift with it.
  const QPoint ecran = AEvenement->globalPosition().toPoint();
  FDepartSouris = horizontal ? ecran.x() : ecran.y();
  FDepartTaille = horizontal ? FVoisin->width() : FVoisin->height();
}

void TQLSplitter::mouseMoveEvent(QMouseEvent* AEvenement) {
  if (FVoisin == nullptr || (AEvenement->buttons() & Qt::LeftButton) == 0) return;
  const bool horizontal = Cursor() == crHSplit;
  const QPoint ecran = AEvenement->globalPosition().toPoint();
  // Counted from the press, not from the previous move, so movement lost to the limits does not
  // build up.
  int32_t delta = (horizontal ? ecran.x() : ecran.y()) - FDepartSouris;
  const TAlign align = GetAlign(this);
  // On these sides the neighbour lies beyond the splitter, so moving right or down makes it
  // smaller.
  if (align == alRight || align == alBottom) delta = -delta;
  // The neighbour keeps MinSize, and the splitter stays inside its parent.
  const QWidget* parent = parentWidget();
  const int32_t maximum = parent != nullptr ? (horizontal ? parent->width() : parent->height()) - kEpaisseurSplitter
                                            : FDepartTaille + delta;
  // From 200 in a parent 500 wide the maximum is 492: a move of +400 gives 492, one of -190 gives
  // 30. In a parent 20 wide the maximum of 12 is raised to 30, so MinSize wins over the parent's
  // size.
  const int32_t taille = std::max(MinSize, std::min(FDepartTaille + delta, std::max(MinSize, maximum)));
  if (horizontal) {
    FVoisin->resize(taille, FVoisin->height());
  } else {
    FVoisin->resize(FVoisin->width(), taille);
  }
  if (parentWidget() != nullptr) AlignerControles(parentWidget());
}

void TQLSplitter::mouseReleaseEvent(QMouseEvent*) { FVoisin = nullptr; }

TQLLineSep::TQLLineSep(QWidget* AParent) : TControleQL(AParent) {
  SetParentColor(true);
  SetVertical(false);
  SetStyle(bsLowered);
}

// Replaces the shape, so a bottom or right line has to be chosen with SetShape afterwards;
// SetShape leaves the size limits as they are.
void TQLLineSep::SetVertical(bool AValeur) {
  FVertical = AValeur;
  // The thickness stays 2 whatever size is set later: Qt keeps a size
  // between its limits.
  if (AValeur) {
    FShape = bsLeftLine;
    // Both limits are set on both axes: the length must be freed again, or a change of orientation
    // would leave it held at 2 as well.
    setMinimumSize(kEpaisseurLigne, 0);
    setMaximumSize(kEpaisseurLigne, QWIDGETSIZE_MAX);
  } else {
    FShape = bsTopLine;
    setMinimumSize(0, kEpaisseurLigne);
    setMaximumSize(QWIDGETSIZE_MAX, kEpaisseurLigne);
  }
  Invalidate();
}

void TQLLineSep::SetShape(TBevelShape AValeur) {
  FShape = AValeur;
  Invalidate();
}

void TQLLineSep::SetStyle(TBevelStyle AValeur) {
  FStyle = AValeur;
  Invalidate();
}

void TQLLineSep::Paint(TCanvas& ACanvas) {
  TControleQL::Paint(ACanvas);
  // Lowered puts the dark line first, at the top or left, and the light one after it; raised swaps
  // them.
  const TColor premiere = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor seconde = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  const auto ligne = [&](TColor ACouleur, const TRect& ARect) {
    ACanvas.SetBrush({ACouleur, bsSolid});
    ACanvas.FillRect(ARect);
  };
  const int32_t l = width();
  const int32_t h = height();
  switch (FShape) {
    case bsTopLine:
      ligne(premiere, TRect{0, 0, l, 1});
      ligne(seconde, TRect{0, 1, l, 2});
      break;
    case bsBottomLine:
      // Counted from the far edge, so at the usual height of 2 it fills rows 0 and 1, just as the
      // top line does.
      ligne(premiere, TRect{0, h - 2, l, h - 1});
      ligne(seconde, TRect{0, h - 1, l, h});
      break;
    case bsLeftLine:
      ligne(premiere, TRect{0, 0, 1, h});
      ligne(seconde, TRect{1, 0, 2, h});
      break;
    case bsRightLine:
      ligne(premiere, TRect{l - 2, 0, l - 1, h});
      ligne(seconde, TRect{l - 1, 0, l, h});
      break;
    case bsBox:
    case bsFrame:
      ACanvas.SetBrush({premiere, bsSolid});
      // Two frames one pixel apart, the second drawn over the first where they cross; both shapes
      // are drawn alike.
      ACanvas.FrameRect(TRect{0, 0, l - 1, h - 1});
      ACanvas.SetBrush({seconde, bsSolid});
      ACanvas.FrameRect(TRect{1, 1, l, h});
      break;
    case bsSpacer: break;
  }
}

}  // namespace ql
