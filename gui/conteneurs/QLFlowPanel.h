// The skinnable flow panel: the toolkit's flow panel, which places its
// visible children one after the other in child order along FlowStyle's
// first direction, wrapping (AutoWrap) to a new line along the second one
// when the next does not fit; it takes part in the skin's propagation.
// Colour, font, bevels and caption come from the skin. Main thread only.
#pragma once

#include <cstdint>

#include "gui/conteneurs/PanneauVcl.h"
#include "gui/controles/QLSkinnable.h"

namespace ql {

class TSurveillantEnfants;

class TQLCustomFlowPanel : public TCustomPanel, public TPorteurSkinnable {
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

  explicit TQLCustomFlowPanel(QWidget* AParent = nullptr);
  ~TQLCustomFlowPanel() override;
  TQLCustomFlowPanel(const TQLCustomFlowPanel&) = delete;
  TQLCustomFlowPanel& operator=(const TQLCustomFlowPanel&) = delete;

  ISkinnable& Skinnable() override { return *FSkinnable; }
  TQLCustomSkinnable& QLSkinInformations() { return *FSkinnable; }

  TFlowStyle FlowStyle() const { return FFlowStyle; }
  void SetFlowStyle(TFlowStyle AValeur);
  bool AutoWrap() const { return FAutoWrap; }
  void SetAutoWrap(bool AValeur);
  // Places the children now.
  void AlignControls();

 protected:
  // Empty: the skin data arrived.
  virtual void SurSkinData() {}
  void ParentChanged(QWidget* AAncien) override;
  void Paint(TCanvas& ACanvas) override;

 private:
  TQLCustomSkinnable* FSkinnable;
  TSurveillantEnfants* FSurveillant;
  TFlowStyle FFlowStyle = fsLeftRightTopBottom;
  bool FAutoWrap = true;
};

class TQLFlowPanel : public TQLCustomFlowPanel {
 public:
  using TQLCustomFlowPanel::TQLCustomFlowPanel;
};

// The set-up the skinnable flow and grid panels share: no bevel, border or
// caption, the skin font, the parent's colour.
void PreparerPanneauSkinnable(TCustomPanel& APanneau);

}  // namespace ql
