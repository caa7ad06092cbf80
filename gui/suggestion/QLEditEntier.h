// A plain right-aligned edit for a whole number: only digits and, when
// allowed, one leading minus sign; as many digits as its bounds have; the
// last valid number back when the text becomes invalid (a paste); a marker
// text ("XXX") for no value. A refused key beeps. Tab, Enter, Escape and the
// arrows reach the edit itself. The in-place integer editors derive from it.
// Main thread only.
#pragma once

#include <QLineEdit>
#include <cstdint>

#include "framework/base/Chaine.h"

namespace ql {

class TQLEditEntier : public QLineEdit {
 public:
  explicit TQLEditEntier(QWidget* AParent = nullptr);

  // An emptied text sets the number to 0.
  bool ZeroSiVide = false;

  [[nodiscard]] int32_t Valeur() const { return FValeur; }
  void SetValeur(int32_t AValeur);
  [[nodiscard]] int32_t Min() const { return FMin; }
  [[nodiscard]] int32_t Max() const { return FMax; }
  // A minimum of 0 or more with real bounds refuses negatives whatever
  // ANegatifsAutorises asks.
  void SetBornes(bool ANegatifsAutorises, int32_t AMin, int32_t AMax);
  [[nodiscard]] bool AvecBornes() const { return FMin != FMax; }
  [[nodiscard]] bool NegatifsAutorises() const { return FNegatifsAutorises; }
  [[nodiscard]] bool ValeurValide() const;

  // The marker (ATexte when given) shown, Valeur 0.
  void SetIndefini(const String* ATexte = nullptr);
  [[nodiscard]] bool EstIndefini() const;
  [[nodiscard]] bool EstVide() const { return text().isEmpty(); }
  [[nodiscard]] const String& TexteIndefini() const { return FTexteIndefini; }

 protected:
  void keyPressEvent(QKeyEvent* AEvenement) override;
  void focusOutEvent(QFocusEvent* AEvenement) override;
  bool event(QEvent* AEvenement) override;
  // The change handling (OnChange's place): a derived editor adds its own
  // after calling this one.
  virtual void Change();

 private:
  [[nodiscard]] bool CaractereAutorise(char16_t ACaractere) const;
  [[nodiscard]] bool LongueurValide(const String& ATexte) const;
  [[nodiscard]] bool InsertionValide(char16_t ACaractere) const;
  [[nodiscard]] String TexteSansSelection() const;
  void EcrireTexte(const String& ATexte);

  int32_t FValeur = 0;
  int32_t FMin = 0;
  int32_t FMax = 0;
  bool FNegatifsAutorises = false;
  String FTexteIndefini = u"XXX";
  bool FMiseAJour = false;
};

}  // namespace ql
