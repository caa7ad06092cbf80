// The base of the skinnable flow and grid panels: a panel that takes part
// in the skin's propagation (looking for skin data when it is parented or
// first painted), with no bevel, border or caption, the skin's font and its
// parent's colour, and that places its children itself, again whenever they
// change. In the designer it outlines its client area. Main thread only.
#pragma once

#include "gui/conteneurs/PanneauVcl.h"
#include "gui/controles/QLSkinnable.h"

namespace ql {

class TSurveillantEnfants;

class TPanneauSkinnable : public TCustomPanel, public TPorteurSkinnable {
 public:
  ~TPanneauSkinnable() override;
  TPanneauSkinnable(const TPanneauSkinnable&) = delete;
  TPanneauSkinnable& operator=(const TPanneauSkinnable&) = delete;

  ISkinnable& Skinnable() override { return *FSkinnable; }
  TQLCustomSkinnable& QLSkinInformations() { return *FSkinnable; }
  // Places the children now.
  virtual void AlignControls() = 0;

 protected:
  // ACouleurFond: the skin's background colour first (the parent's colour
  // then wins all the same).
  TPanneauSkinnable(QWidget* AParent, bool ACouleurFond);

  // Empty: the skin data arrived.
  virtual void SurSkinData() {}
  // Between the background and the design outline; empty.
  virtual void PeindreContenu(TCanvas&) {}
  // AlignControls now, outside the one the changes ask for.
  void DisposerMaintenant();

  void ParentChanged(QWidget* AAncien) override;
  void Paint(TCanvas& ACanvas) override;

 private:
  TQLCustomSkinnable* FSkinnable;
  TSurveillantEnfants* FSurveillant = nullptr;
};

}  // namespace ql
