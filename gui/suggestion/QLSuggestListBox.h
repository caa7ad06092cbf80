// A list that pops up under an editor to offer suggestions: a bordered tool
// window over its owner's window, shown without activation, so that a click
// in it leaves the focus in the editor. A double click or Enter chooses the
// selected suggestion once the click or key has been handled; what choosing
// does is the derived list's. Plain look, no skin. Main thread only.
#pragma once

#include <QListWidget>

namespace ql {

class TSuggestListBox : public QListWidget {
 public:
  // AOwner: the editor whose window the list floats over.
  explicit TSuggestListBox(QWidget* AOwner);

  // Shown without taking the activation.
  void Afficher();
  void Masquer();

 protected:
  // Applies the selected suggestion.
  virtual void Choisir() = 0;

  void keyPressEvent(QKeyEvent* AEvenement) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvenement) override;
  // An activation the platform gave anyway goes back to the owner's window.
  bool event(QEvent* AEvenement) override;

 private:
  void PosterChoix();
};

}  // namespace ql
