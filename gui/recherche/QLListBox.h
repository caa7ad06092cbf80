// The skinned list box: Arial 8 bold in the theme's text colour over the
// edit background, optionally owner-drawn with rows of their own heights
// (each row painted on a canvas of its own, then shown). A plain stand-in
// until the list subsystem's own takes its name. Main thread only.
#pragma once

#include <QListWidget>
#include <cstdint>
#include <functional>

#include "framework/dessin/Canvas.h"

namespace ql {

class TQLListBox : public QListWidget {
 public:
  // Draws row ALigne in ACanvas over ARect (the row at the canvas's origin).
  using TDessinLigne = std::function<void(TCanvas& ACanvas, int32_t ALigne, const TRect& ARect, bool ASelectionnee)>;
  using THauteurLigne = std::function<int32_t(int32_t ALigne)>;

  explicit TQLListBox(QWidget* AParent = nullptr);

  // Owner-drawn rows of variable height; empty functions go back to the
  // toolkit's rows.
  void SetDessinLignes(TDessinLigne ADessin, THauteurLigne AHauteur);
  // The list takes the focus when it can.
  bool DonnerFocusSiPossible();
  // Recomputes the rows' heights (after the height rule changed).
  void ActualiserHauteurs();
  [[nodiscard]] const TFont& Police() const { return FPolice; }

 private:
  class TDelegue;
  TDessinLigne FDessin;
  THauteurLigne FHauteur;
  TFont FPolice;
};

}  // namespace ql
