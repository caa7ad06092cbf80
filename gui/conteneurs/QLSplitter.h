// The skinned splitter and line separator.
//
// TQLSplitter: aligned against a side of its container, it is 8 pixels
// thick and resizes the control aligned before it on that side as the mouse
// drags it (live: ResizeStyle is kept as a value, every style resizes as
// rsUpdate does); it draws a line in the frame colour, or in grey shade 8
// while the mouse is over it, beside a white one.
//
// TQLLineSep: a bevel line 2 pixels thick whatever size it is given, lowered
// by default, horizontal or Vertical. Main thread only.
#pragma once

#include <cstdint>

#include "gui/controles/Alignement.h"
#include "gui/controles/ControleQL.h"

namespace ql {

class TQLSplitter : public TControleQL {
 public:
  enum TResizeStyle : uint8_t { rsNone, rsLine, rsUpdate, rsPattern };
  static constexpr int32_t kEpaisseurSplitter = 8;

  explicit TQLSplitter(QWidget* AParent = nullptr);

  // Aligns the splitter (its cursor follows), then makes it 8 thick.
  void SetAlign(TAlign AAlign);
  TResizeStyle ResizeStyle() const { return FResizeStyle; }
  void SetResizeStyle(TResizeStyle AValeur) { FResizeStyle = AValeur; }
  // The neighbour never gets smaller than this.
  int32_t MinSize = 30;
  // Whether the mouse pointer is inside the splitter's screen rectangle.
  [[nodiscard]] bool EstSurvole() const;

 protected:
  // The cursor from the alignment; a split cursor makes the splitter 8
  // thick across its side.
  void RequestAlign();
  void Paint(TCanvas& ACanvas) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void mousePressEvent(QMouseEvent* AEvenement) override;
  void mouseMoveEvent(QMouseEvent* AEvenement) override;
  void mouseReleaseEvent(QMouseEvent* AEvenement) override;

 private:
  // The visible sibling aligned on the same side just before the splitter.
  [[nodiscard]] QWidget* Voisin() const;

  TResizeStyle FResizeStyle = rsUpdate;
  QWidget* FVoisin = nullptr;
  int32_t FDepartSouris = 0;
  int32_t FDepartTaille = 0;
};

class TQLLineSep : public TControleQL {
 public:
  enum TBevelShape : uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
  enum TBevelStyle : uint8_t { bsLowered, bsRaised };
  static constexpr int32_t kEpaisseurLigne = 2;

  explicit TQLLineSep(QWidget* AParent = nullptr);

  bool Vertical() const { return FVertical; }
  // True: a left line 2 wide; false: a top line 2 high.
  void SetVertical(bool AValeur);
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape AValeur);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle AValeur);

 protected:
  void Paint(TCanvas& ACanvas) override;

 private:
  TBevelShape FShape = bsTopLine;
  TBevelStyle FStyle = bsLowered;
  bool FVertical = false;
};

}  // namespace ql
