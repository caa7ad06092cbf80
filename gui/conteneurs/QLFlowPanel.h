// The skinnable flow panel: the toolkit's flow panel, which places its
// visible children one after the other in child order along FlowStyle's
// first direction, wrapping (AutoWrap) to a new line along the second one
// when the next does not fit; it takes part in the skin's propagation.
// Colour, font, bevels and caption come from the skin. Main thread only.
#pragma once

#include <cstdint>

#include "gui/conteneurs/PanneauSkinnable.h"

namespace ql {

class TQLCustomFlowPanel : public TPanneauSkinnable {
 public:
  enum TFlowStyle : uint8_t {
    fsLeftRightTopBottom,
    fsRightLeftTopBottom,
    fsLeftRightBottomTop,
    fsRightLeftBottomTop,
    fsTopBottomLeftRight,
    fsBottomTopLeftRight,
    fsTopBottomRightLeft,
    fsBottomTopRightLeft
  };

  explicit TQLCustomFlowPanel(QWidget* AParent = nullptr) : TPanneauSkinnable(AParent, false) {}

  TFlowStyle FlowStyle() const { return FFlowStyle; }
  void SetFlowStyle(TFlowStyle AValeur);
  bool AutoWrap() const { return FAutoWrap; }
  void SetAutoWrap(bool AValeur);
  void AlignControls() override;

 private:
  TFlowStyle FFlowStyle = fsLeftRightTopBottom;
  bool FAutoWrap = true;
};

class TQLFlowPanel : public TQLCustomFlowPanel {
 public:
  using TQLCustomFlowPanel::TQLCustomFlowPanel;
};

}  // namespace ql
