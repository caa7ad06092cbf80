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

  // The height of rows not drawn by the owner, at 96 dpi; 0: the toolkit's.
  [[nodiscard]] int32_t ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int32_t AHauteur);
  // The list shows whole rows only: its height drops to the last whole row
  // of the height it is given (ItemHeight's rows, frame included).
  [[nodiscard]] bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool AEntiere);
  // The width the rows can be scrolled over, at 96 dpi, as the system's
  // horizontal extent: a horizontal scroll bar only while the list is
  // narrower, and rows wider are cut. 0: the toolkit's own, from the rows.
  [[nodiscard]] int32_t ScrollWidth() const { return FScrollWidth; }
  void SetScrollWidth(int32_t ALargeur);

 protected:
  void resizeEvent(QResizeEvent* AEvenement) override;
  void updateGeometries() override;

 private:
  class TDelegue;
  // The height kept when IntegralHeight cuts AHauteur.
  [[nodiscard]] int32_t HauteurEntiere(int32_t AHauteur) const;

  TDessinLigne FDessin;
  THauteurLigne FHauteur;
  TFont FPolice;
  int32_t FItemHeight = 0;
  bool FIntegralHeight = false;
  int32_t FScrollWidth = 0;
};

}  // namespace ql
