// The progress of a counted operation as a disc that fills clockwise from
// the top, with the value and the maximum written in its middle. It repaints
// only when the value moved by more than 1/90 of the range since the last
// repaint. Main thread only.
#pragma once

#include "framework/valeurs/Type_DateTime.h"
#include "gui/cellules/QLDoubleBufferedCtrl.h"

namespace ql {

class THourglass : public TQLDoubleBufferedCtrl {
 public:
  using TQLDoubleBufferedCtrl::TQLDoubleBufferedCtrl;

  // Stores the values; repaints at once when the control is visible, the
  // range not empty and the value past the last one painted by more than
  // 1/90 of the range.
  void DefinirProgression(TDateTime ADebut, double AMinimum, double AMaximum, double AValeur);
  [[nodiscard]] double DerniereValeur() const { return FDerniereValeur; }

 protected:
  void DessinerTampon(int32_t ALargeur, int32_t AHauteur) override;

 private:
  double FMinimum = 0;
  double FMaximum = 0;
  double FValeur = 0;
  double FDerniereValeur = 0;
  TDateTime FDebut{};
};

}  // namespace ql
