// The component state of a control (loading, reading, writing, destroying,
// designing), kept on any QWidget as a property, so that the tree walks of
// the skin and the layout read it on plain widgets too. Forms and controls
// are built in code: loading, reading and writing stay clear at run time,
// and designing is never set outside tests.
#pragma once

#include <cstdint>

class QWidget;

namespace ql {

using TEtatComposant = uint8_t;
inline constexpr TEtatComposant csLoading = 0x01;
inline constexpr TEtatComposant csReading = 0x02;
inline constexpr TEtatComposant csWriting = 0x04;
inline constexpr TEtatComposant csDestroying = 0x08;
inline constexpr TEtatComposant csDesigning = 0x10;

// 0 for nil or a widget without state.
[[nodiscard]] TEtatComposant EtatComposant(const QWidget* AControle);
void AjouterEtatComposant(QWidget* AControle, TEtatComposant AEtat);
void RetirerEtatComposant(QWidget* AControle, TEtatComposant AEtat);

}  // namespace ql
