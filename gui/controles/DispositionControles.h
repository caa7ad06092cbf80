// Layout computations of the skinned controls over the aligned children of
// gui/controles/Alignement.h, and the tab order as a number kept on each
// control (the Tab key follows it). Main thread only.
#pragma once

#include <QSize>
#include <cstdint>
#include <vector>

class QWidget;

namespace ql {

// The client width and height AConteneur needs for its visible children:
// the aligned ones summed by side, the client one beside them, the free
// ones by their right and bottom edges (from the client rectangle of an
// IClientRectAtypique). ARecursif: a child container counts at least what it
// needs itself.
[[nodiscard]] QSize CalculerTailleMinimale(QWidget* AConteneur, bool ARecursif);
// The same, plus the control's margins when it aligns with them, plus its
// padding.
[[nodiscard]] QSize CalculerTailleAvecMarges(QWidget* AControle, bool ARecursif);

// Stacks AControles against their common edge in array order (the nil and
// unparented ones left out), with their margins, the hidden ones skipped,
// and numbers their tab order from the smallest among the visible ones.
// Answers the edge after the last one; 0, moving nothing, when they do not
// share one parent and one alignment, or that alignment is alNone or
// alClient.
int32_t OrdonnerControlesAlignes(const std::vector<QWidget*>& AControles);

// A control's tab order: its place among its parent's widget children
// unless set. Setting it chains the Tab key through the siblings in that
// order.
void SetTabOrder(QWidget* AControle, int32_t AOrdre);
[[nodiscard]] int32_t GetTabOrder(const QWidget* AControle);

}  // namespace ql
