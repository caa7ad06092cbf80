/*
 * Works out where a widget lies on the screen, measures text, and gives a widget the focus or
 * scrolls it into view by walking Qt's parent chain.
 */
#include "gui/controles/QLUtilitairesAffichage.h"

#include <QApplication>
#include <QScrollArea>
#include <QWidget>

#include "framework/dessin/DessinTexte.h"
#include "gui/base/ConversionsQt.h"
#include "gui/controles/EtatComposant.h"

namespace ql {

TRect GetRectEcran(const QWidget* AControle) {
  const QRect bornes = AControle->geometry();
  const QWidget* parent = AControle->parentWidget();
  // A window's geometry is already in screen coordinates, even when it has a parent. A child's is
  // relative to its parent: (10,20) under a parent at (200,300) gives (210,320).
  if (AControle->isWindow() || parent == nullptr) return RectDepuisQt(bornes);
  return RectDepuisQt(QRect(parent->mapToGlobal(bornes.topLeft()), bornes.size()));
}

int32_t TQLRetaillageObjet::LargeurTexteSelonPolice(const TFont& AFont, const String& ATexte) {
  return MesurerTexte(AFont, ATexte, AFont.GetPixelsPerInch()).cx;
}

bool DonnerFocusSiPossible(QWidget* AControle) {
  if (AControle == nullptr) return false;
  if (!AControle->hasFocus() && (EtatComposant(AControle) & (csDesigning | csDestroying)) == 0 &&
      AControle->window()->isVisible() && AControle->isVisible() && AControle->isEnabled() &&
      AControle->focusPolicy() != Qt::NoFocus) {
    AControle->activateWindow();
    AControle->setFocus(Qt::OtherFocusReason);
  }
  // Read back from Qt rather than assumed, since the window's activation may complete later.
  return AControle->hasFocus();
}

void RendreVisibleDansDefilement(QWidget* AControle) {
  QWidget* courant = AControle;
  // The walk stops at the first hidden parent; nil does nothing.
  for (QWidget* parent = AControle != nullptr ? AControle->parentWidget() : nullptr;
       parent != nullptr && parent->isVisible(); parent = parent->parentWidget()) {
    if (auto* zone = qobject_cast<QScrollArea*>(parent)) {
      zone->ensureWidgetVisible(courant, 0, 0);
      courant = zone;
    }
  }
}

}  // namespace ql
