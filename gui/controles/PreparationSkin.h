// The preparation of skinned controls: they paint their own background,
// keep their style elements as a value (the toolkit's styles have nothing
// to hook: the skinned controls paint themselves), and take their standard
// sizes, designed at 96 dpi. Main thread only.
#pragma once

#include "gui/skin/QLJeuxCouleurs.h"

class QWidget;

namespace ql {

void SetStyleElements(QWidget* AControle, TStyleElements AElements);
// StyleElementsTous unless set.
[[nodiscard]] TStyleElements GetStyleElements(const QWidget* AControle);

// Nothing for nil; else the control paints its own background and keeps
// AElements.
void PreparerControleSkin(QWidget* AControle, TStyleElements AElements);
// The same, then 60 × 20 at its place.
void PreparerControleSkinStandard(QWidget* AControle, TStyleElements AElements);
// PreparerControleSkin with StyleElementsClientBordure, then 69 × 22.
void PreparerBoutonSkin(QWidget* AControle);
// The skin's background colour; StyleElementsAucun when windows get no
// theme in their frame (RestrictionsApiWindows().SansThemeZoneNCFenetres),
// else StyleElementsBordure; the default skin font at 96 dpi, height -11.
void InitialiserControleSkin(QWidget* AControle);

}  // namespace ql
