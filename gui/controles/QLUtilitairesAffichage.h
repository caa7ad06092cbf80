// Measures of controls and texts for the skinned controls. Main thread only.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/dessin/Canvas.h"
#include "framework/valeurs/Type_Rect.h"

class QWidget;

namespace ql {

// The control's bounds on the screen (its parent's mapping of both
// corners); its bounds unchanged without a parent.
[[nodiscard]] TRect GetRectEcran(const QWidget* AControle);

class TQLRetaillageObjet {
 public:
  TQLRetaillageObjet() = delete;
  // The width of ATexte in AFont, measured on the screen's measuring canvas
  // at the font's pixels per inch.
  [[nodiscard]] static int32_t LargeurTexteSelonPolice(const TFont& AFont, const String& ATexte);
};

// Focuses AControle when it may take the focus now (not designed nor being
// destroyed, its window shown and enabled); answers whether it has the
// focus afterwards. Raises nothing for a control that cannot take it.
bool DonnerFocusSiPossible(QWidget* AControle);

// Scrolls every scroll area above AControle so that it shows, the innermost
// first, each area then standing for the control in the next one out.
void RendreVisibleDansDefilement(QWidget* AControle);

}  // namespace ql
