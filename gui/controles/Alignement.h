// Children aligned the system's way inside a container: top and bottom
// ones first in child order, then left and right, then the client one, each
// against the room the previous ones left inside the container's padding,
// with its margins when it aligns with margins. Hidden children take no
// room; alNone and alCustom children stay where they are. The values are
// kept on the widgets themselves (properties), so any QWidget can be a
// container or an aligned child. Main thread only.
#pragma once

#include <QMargins>
#include <QSize>
#include <cstdint>

class QWidget;

namespace ql {

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// The default margins of a control.
inline constexpr int32_t kMargeParDefaut = 3;

void SetAlign(QWidget* AControle, TAlign AAlign);
[[nodiscard]] TAlign GetAlign(const QWidget* AControle);
void SetAlignWithMargins(QWidget* AControle, bool AAvecMarges);
[[nodiscard]] bool GetAlignWithMargins(const QWidget* AControle);
// 3 on every side unless set.
void SetMargins(QWidget* AControle, const QMargins& AMarges);
[[nodiscard]] QMargins GetMargins(const QWidget* AControle);
// The margins that count: the control's when it aligns with them, else 0.
[[nodiscard]] QMargins MargesEffectives(const QWidget* AControle);
// 0 on every side unless set.
void SetPadding(QWidget* AConteneur, const QMargins& APadding);
[[nodiscard]] QMargins GetPadding(const QWidget* AConteneur);

// The edges an alNone child keeps at their distance from its container's
// edges when the container (with ActiverAlignement) is resized: left and top
// by default; left and right stretches it, neither centres it.
using TAnchors = uint8_t;
inline constexpr TAnchors akLeft = 0x1;
inline constexpr TAnchors akTop = 0x2;
inline constexpr TAnchors akRight = 0x4;
inline constexpr TAnchors akBottom = 0x8;
void SetAnchors(QWidget* AControle, TAnchors AAnchors);
[[nodiscard]] TAnchors GetAnchors(const QWidget* AControle);
// Moves and sizes the alNone children of AConteneur for a change of its
// size from AAvant to its size now.
void AncrerControles(QWidget* AConteneur, const QSize& AAvant);

// The size limits of a control (0: none), kept by Qt.
struct TConstraints {
  int32_t MinWidth = 0;
  int32_t MinHeight = 0;
  int32_t MaxWidth = 0;
  int32_t MaxHeight = 0;
};
void SetConstraints(QWidget* AControle, const TConstraints& AConstraints);

// Places AConteneur's aligned children now.
void AlignerControles(QWidget* AConteneur);
// From now on, AConteneur places its children again whenever it is resized
// or a child is added, removed, shown, hidden or resized (once per turn of
// the loop).
void ActiverAlignement(QWidget* AConteneur);

}  // namespace ql
