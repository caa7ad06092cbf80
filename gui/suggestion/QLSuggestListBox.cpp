/*
 * Shows a suggestion list in a frameless tool window that leaves the focus with the editor, and
 * posts the choice made by Enter or a double click.
 */
#include "gui/suggestion/QLSuggestListBox.h"

#include <QKeyEvent>
#include <QMetaObject>

namespace ql {

TSuggestListBox::TSuggestListBox(QWidget* AOwner)
    : QListWidget(AOwner != nullptr ? AOwner->window() : nullptr) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  // A click selects without taking the focus from the editor.
  setFocusPolicy(Qt::NoFocus);
  viewport()->setFocusPolicy(Qt::NoFocus);
}

void TSuggestListBox::Afficher() { show(); }

void TSuggestListBox::Masquer() {
  if (isVisible()) hide();
}

void TSuggestListBox::PosterChoix() {
  // Queued, so Choisir runs only after the key or mouse handler has returned; the call is dropped
  // if the list is destroyed first.
  QMetaObject::invokeMethod(this, [this] { Choisir(); }, Qt::QueuedConnection);
}

void TSuggestListBox::keyPressEvent(QKeyEvent* AEvenement) {
  QListWidget::keyPressEvent(AEvenement);
  if (AEvenement->key() == Qt::Key_Return || AEvenement->key() == Qt::Key_Enter) PosterChoix();
}

bool TSuggestListBox::event(QEvent* AEvenement) {
  const bool traite = QListWidget::event(AEvenement);
  // If the system activates the list anyway, activation goes back to its parent's window.
  if (AEvenement->type() == QEvent::WindowActivate && parentWidget() != nullptr) {
    parentWidget()->window()->activateWindow();
  }
  return traite;
}

void TSuggestListBox::mouseDoubleClickEvent(QMouseEvent* AEvenement) {
  QListWidget::mouseDoubleClickEvent(AEvenement);
  PosterChoix();
}

}  // namespace ql
