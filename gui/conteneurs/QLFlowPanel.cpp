/*
 * Places children by moving a cursor along the current line and opening a new line when the next
 * child does not fit. Positions are kept as distances from the two starting edges and become x and
 * y only at the end, so one loop serves all eight flow styles. Changing the style or the wrapping
 * calls DisposerMaintenant for a new placement.
 */
#include "gui/conteneurs/QLFlowPanel.h"

#include <QWidget>
#include <algorithm>
#include <vector>

#include "gui/controles/Alignement.h"

namespace ql {

void TQLCustomFlowPanel::SetFlowStyle(TFlowStyle AValeur) {
  FFlowStyle = AValeur;
  DisposerMaintenant();
}

void TQLCustomFlowPanel::SetAutoWrap(bool AValeur) {
  FAutoWrap = AValeur;
  DisposerMaintenant();
}

void TQLCustomFlowPanel::AlignControls() {
  const QRect client = rect().marginsRemoved(GetPadding(this));
  // The first direction: horizontal for the four styles that start with
  // left or right; each direction forward or backward.
  const bool horizontal = FFlowStyle <= fsRightLeftBottomTop;
  bool premierInverse = false;
  bool secondInverse = false;
  // Only the starting edges differ here; the horizontal test above relies on the enumeration
  // listing the four horizontal styles first.
  switch (FFlowStyle) {
    case fsLeftRightTopBottom: break;
    case fsRightLeftTopBottom: premierInverse = true; break;
    case fsLeftRightBottomTop: secondInverse = true; break;
    case fsRightLeftBottomTop: premierInverse = secondInverse = true; break;
    case fsTopBottomLeftRight: break;
    case fsBottomTopLeftRight: premierInverse = true; break;
    case fsTopBottomRightLeft: secondInverse = true; break;
    case fsBottomTopRightLeft: premierInverse = secondInverse = true; break;
  }
  const int32_t longueur = horizontal ? client.width() : client.height();
  int32_t position = 0;   // along the first direction, from its start
  int32_t ligne = 0;      // along the second direction, from its start
  int32_t epaisseur = 0;  // of the current line
  for (QObject* objet : children()) {
    auto* enfant = qobject_cast<QWidget*>(objet);
    if (enfant == nullptr || enfant->isWindow() || enfant->isHidden()) continue;
    const QMargins m = MargesEffectives(enfant);
    const int32_t l = enfant->width() + m.left() + m.right();
    const int32_t h = enfant->height() + m.top() + m.bottom();
    const int32_t avance = horizontal ? l : h;
    const int32_t travers = horizontal ? h : l;
    // With a length of 100 and advances of 60, 30 and 20, the third child wraps, as 90 + 20
    // exceeds 100. A child longer than the line stays on it when it comes first, since wrapping
    // would only leave an empty line.
    if (FAutoWrap && position > 0 && position + avance > longueur) {
      ligne += epaisseur;
      position = 0;
      epaisseur = 0;
    }
    int32_t x = 0;
    int32_t y = 0;
    if (horizontal) {
      // QRect's right() and bottom() are the last pixel inside, hence the + 1.
      x = premierInverse ? client.right() + 1 - position - l : client.left() + position;
      y = secondInverse ? client.bottom() + 1 - ligne - h : client.top() + ligne;
    } else {
      y = premierInverse ? client.bottom() + 1 - position - h : client.top() + position;
      x = secondInverse ? client.right() + 1 - ligne - l : client.left() + ligne;
    }
    // The slot includes the margins, so the child itself starts inside them; its size is left
    // alone.
    enfant->move(x + m.left(), y + m.top());
    position += avance;
    epaisseur = std::max(epaisseur, travers);
  }
}

}  // namespace ql
