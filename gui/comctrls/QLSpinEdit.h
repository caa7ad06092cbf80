// The spin edit: a numeric edit with flat up and down buttons on its right.
// A button steps the value by Increment (held down, it repeats every 150 ms
// after 450 ms); OnUpButtonClick or OnDownButtonClick fires only when the
// step was not cut by a bound. The gaps around the buttons show the darkest
// neutral grey. Main thread only.
#pragma once

#include <functional>

#include "gui/boutons/QLFlatBoutonImage.h"
#include "gui/controles/ControleQL.h"
#include "gui/edition/QLNumericEdit.h"

namespace ql {

class TQLSpinEdit;

// The key events of the inner edit: the key and the modifiers held.
using TKeyEvent = std::function<void(QWidget* ASender, int& AKey, Qt::KeyboardModifiers AShift)>;

// The spin edit's inner edit: Escape, Enter and Tab go to the spin edit's
// TouchesSpeciales first.
class TQLSpinNumericEdit : public TQLNumericEdit {
 public:
  using TQLNumericEdit::TQLNumericEdit;

 protected:
  bool event(QEvent* AEvenement) override;
  void keyPressEvent(QKeyEvent* AEvenement) override;
  void keyReleaseEvent(QKeyEvent* AEvenement) override;

 private:
  [[nodiscard]] TQLSpinEdit* Spin() const;
};

class TQLSpinEdit : public TControleQL {
 public:
  explicit TQLSpinEdit(QWidget* AParent = nullptr);

  [[nodiscard]] double MinValue() const { return FEdition->MinValue(); }
  void SetMinValue(double AValeur) { FEdition->SetMinValue(AValeur); }
  [[nodiscard]] double MaxValue() const { return FEdition->MaxValue(); }
  void SetMaxValue(double AValeur) { FEdition->SetMaxValue(AValeur); }
  [[nodiscard]] double Value() const { return FEdition->Value(); }
  void SetValue(double AValeur) { FEdition->SetValue(AValeur); }
  void SetValueSansChange(double AValeur) { FEdition->SetValueSansChange(AValeur); }
  [[nodiscard]] TypeValueType ValueType() const { return FEdition->ValueType(); }
  void SetValueType(TypeValueType AType) { FEdition->SetValueType(AType); }
  [[nodiscard]] TypePrecision Decimal() const { return FEdition->Decimal(); }
  void SetDecimal(TypePrecision ADecimales) { FEdition->SetDecimal(ADecimales); }
  [[nodiscard]] double Increment() const { return FEdition->Increment; }
  void SetIncrement(double APas) { FEdition->Increment = APas; }
  [[nodiscard]] int32_t MaxLength() const { return FEdition->MaxLength(); }
  void SetMaxLength(int32_t ALongueur) { FEdition->SetMaxLength(ALongueur); }
  [[nodiscard]] bool ReadOnly() const { return FEdition->ReadOnly(); }
  void SetReadOnly(bool AValeur) { FEdition->SetReadOnly(AValeur); }

  void DonnerFocusEdition();

  [[nodiscard]] TQLSpinNumericEdit* Edition() const { return FEdition; }
  [[nodiscard]] TFlatHelper* BoutonHaut() const { return FBoutonHaut; }
  [[nodiscard]] TFlatHelper* BoutonBas() const { return FBoutonBas; }

  // Escape, Enter or Tab pressed in the inner edit; nothing here (for
  // derived spin edits).
  virtual void TouchesSpeciales(int /*AKey*/) {}

  // The inner edit's events carry it as sender; the button events carry the
  // button after a step, the inner edit after an arrow key.
  TEvenementControle OnUpButtonClick;
  TEvenementControle OnDownButtonClick;
  TEvenementControle OnChange;
  TKeyEvent OnEditKeyDown;
  TKeyPressEvent OnEditKeyPress;
  TKeyEvent OnEditKeyUp;
  TEvenementControle OnEditEnter;
  TEvenementControle OnEditExit;

 protected:
  void CreateWnd() override;
  void ChangeScale(int32_t AM, int32_t AD) override;
  void EnabledChanged() override;
  void Paint(TCanvas& ACanvas) override;
  void resizeEvent(QResizeEvent* AEvenement) override;
  void focusInEvent(QFocusEvent* AEvenement) override;

 private:
  [[nodiscard]] TFlatHelper* CreerBouton(char16_t AGlyphe);
  void Disposer();
  void Etape(TObject* ABouton);

  TQLSpinNumericEdit* FEdition = nullptr;
  TFlatHelper* FBoutonHaut = nullptr;
  TFlatHelper* FBoutonBas = nullptr;
};

}  // namespace ql
