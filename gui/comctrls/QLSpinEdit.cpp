/*
 * Joins a numeric edit and two flat buttons into one control whose value lives solely in the inner
 * edit. Keys typed there are first offered to the spin edit, found through the parent widget, then
 * passed on to the numeric edit. Button clicks both arrive in Etape, which steps the value and
 * decides whether the matching event fires. Layout is computed in one method, called again after
 * each change of size, scale or window.
 */
#include "gui/comctrls/QLSpinEdit.h"

#include <QKeyEvent>
#include <cmath>

#include "gui/controles/QLUtilitairesAffichage.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

constexpr char16_t kGlypheHaut = 0xF077;
constexpr char16_t kGlypheBas = 0xF078;

bool EstToucheSpeciale(int ATouche) {
  return ATouche == Qt::Key_Escape || ATouche == Qt::Key_Return || ATouche == Qt::Key_Enter ||
         ATouche == Qt::Key_Tab || ATouche == Qt::Key_Backtab;
}

}  // namespace

// Null when the edit has no parent or sits in something other than a spin edit; the callers then
// behave as a plain numeric edit.
TQLSpinEdit* TQLSpinNumericEdit::Spin() const { return dynamic_cast<TQLSpinEdit*>(parentWidget()); }

bool TQLSpinNumericEdit::event(QEvent* AEvenement) {
  // Tab never reaches keyPressEvent: the special keys are caught here, once.
  if (AEvenement->type() == QEvent::KeyPress) {
    const int touche = static_cast<QKeyEvent*>(AEvenement)->key();
    if (TQLSpinEdit* spin = Spin(); spin != nullptr && EstToucheSpeciale(touche)) {
      // Shift+Tab arrives as Backtab and is reported as Tab, so an override has one key to test.
      // The call only informs: the event still goes on to the numeric edit.
      spin->TouchesSpeciales(touche == Qt::Key_Backtab ? Qt::Key_Tab : touche);
    }
  }
  return TQLNumericEdit::event(AEvenement);
}

void TQLSpinNumericEdit::keyPressEvent(QKeyEvent* AEvenement) {
  if (TQLSpinEdit* spin = Spin(); spin != nullptr && spin->OnEditKeyDown) {
    int touche = AEvenement->key();
    spin->OnEditKeyDown(this, touche, AEvenement->modifiers());
    // A handler swallows the key by setting it to 0. Any other value it writes is ignored, since
    // the numeric edit receives the original event.
    if (touche == 0) {
      AEvenement->accept();
      return;
    }
  }
  TQLNumericEdit::keyPressEvent(AEvenement);
}

void TQLSpinNumericEdit::keyReleaseEvent(QKeyEvent* AEvenement) {
  if (TQLSpinEdit* spin = Spin(); spin != nullptr && spin->OnEditKeyUp) {
    int touche = AEvenement->key();
    spin->OnEditKeyUp(this, touche, AEvenement->modifiers());
  }
  TQLNumericEdit::keyReleaseEvent(AEvenement);
}

TQLSpinEdit::TQLSpinEdit(QWidget* AParent) : TControleQL(AParent) {
  resize(60, 20);
  FEdition = new TQLSpinNumericEdit(this);
  // These relays look up the spin edit's handler when the event occurs, so handlers can be
  // assigned or replaced after construction.
  FEdition->OnChange = [this](QWidget* AEdit) {
    if (OnChange) OnChange(AEdit);
  };
  FEdition->OnKeyPress = [this](QWidget* AEdit, char16_t& AKey) {
    if (OnEditKeyPress) OnEditKeyPress(AEdit, AKey);
  };
  FEdition->OnEnter = [this](QWidget* AEdit) {
    if (OnEditEnter) OnEditEnter(AEdit);
  };
  FEdition->OnExit = [this](QWidget* AEdit) {
    if (OnEditExit) OnEditExit(AEdit);
  };
  FEdition->OnValueUp = [this](QWidget* AEdit) {
    if (OnUpButtonClick) OnUpButtonClick(AEdit);
  };
  FEdition->OnValueDown = [this](QWidget* AEdit) {
    if (OnDownButtonClick) OnDownButtonClick(AEdit);
  };
  // The spin edit's focus goes to its inner edit, the only tab stop.
  setFocusProxy(FEdition);
  FBoutonHaut = CreerBouton(kGlypheHaut);
  FBoutonBas = CreerBouton(kGlypheBas);
  Disposer();
}

TFlatHelper* TQLSpinEdit::CreerBouton(char16_t AGlyphe) {
  auto* bouton = new TFlatHelper(this);
  bouton->SetAutosize(false);
  bouton->SetGlyphe(AGlyphe, clNone);
  // Both buttons share this handler; Etape tells them apart by the sender.
  bouton->OnClick = [this](TObject* ASender) { Etape(ASender); };
  bouton->SetTabStop(false);
  bouton->SetTabulaFontRatio(rGrand);
  bouton->SetAutoRepeat(true);
  bouton->SetDrawButtonFace(false);
  return bouton;
}

void TQLSpinEdit::DonnerFocusEdition() { static_cast<void>(DonnerFocusSiPossible(FEdition)); }

void TQLSpinEdit::focusInEvent(QFocusEvent* AEvenement) {
  TControleQL::focusInEvent(AEvenement);
  DonnerFocusEdition();
}

void TQLSpinEdit::Disposer() {
  const int32_t h = HauteurStandard(this);
  // Setting the height can bring resizeEvent back here; the comparison ends that recursion.
  if (height() != h) setFixedHeight(h);
  const int32_t w = width();
  // With a height of 20 and a width of 60, b is 15: the edit takes 45 pixels, and each button is
  // 14 by 9, at y 1 and y 10.
  const int32_t b = h * 3 / 4;
  FBoutonHaut->setGeometry(w - b, 1, b - 1, h / 2 - 1);
  FBoutonBas->setGeometry(w - b, h - h / 2, b - 1, h / 2 - 1);
  FEdition->SetBounds(0, 0, w - b, FEdition->height());
}

void TQLSpinEdit::CreateWnd() {
  TControleQL::CreateWnd();
  Disposer();
}

void TQLSpinEdit::ChangeScale(int32_t AM, int32_t AD) {
  TControleQL::ChangeScale(AM, AD);
  Disposer();
}

void TQLSpinEdit::resizeEvent(QResizeEvent* AEvenement) {
  TControleQL::resizeEvent(AEvenement);
  Disposer();
}

void TQLSpinEdit::EnabledChanged() {
  FBoutonHaut->setEnabled(isEnabled());
  FBoutonBas->setEnabled(isEnabled());
  FEdition->setEnabled(isEnabled());
}

void TQLSpinEdit::Paint(TCanvas& ACanvas) {
  ACanvas.SetBrush(TBrush{CouleursNeutres[8]});
  ACanvas.FillRect(ClientRect());
}

void TQLSpinEdit::Etape(TObject* ABouton) {
  const bool haut = ABouton == FBoutonHaut;
  const double cible = FEdition->Value() + (haut ? FEdition->Increment : -FEdition->Increment);
  // Read before the value changes, since rewriting the text may move the caret, and put back
  // afterwards.
  const int32_t caret = FEdition->SelStart();
  FEdition->SetValue(cible);
  FEdition->SetSelStart(caret);
  // A step cut by a bound is not a click of the button.
  if (std::abs(FEdition->Value() - cible) > 1e-9) return;
  TEvenementControle& evenement = haut ? OnUpButtonClick : OnDownButtonClick;
  if (evenement) evenement(static_cast<TFlatHelper*>(ABouton));
}

}  // namespace ql
