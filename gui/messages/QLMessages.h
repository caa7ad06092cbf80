// What the console's message boxes show of their kind: the title ("Information"
// or "Confirmation", " - " and the application's title), the colour of the
// title band, its white icon-font glyph, and whether the kind goes through
// the pending-message stack. Main thread only.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/valeurs/CouleursSysteme.h"

namespace ql {

QL_RESOURCESTRING(QLMessages_RS_Information, u"Information")
QL_RESOURCESTRING(QLMessages_RS_Confirmation, u"Confirmation")

// The information box: green, a Fermer button, through the stack.
inline constexpr TColor kCouleurTitreInformation = CouleurRgb(0x1B, 0x94, 0x65);
inline constexpr char16_t kGlypheInformation = 0xF05A;
inline constexpr bool kViaPileInformation = true;
// The confirmation box: red, the caller's buttons, shown at once.
inline constexpr TColor kCouleurTitreConfirmation = CouleurRgb(0xE5, 0x55, 0x55);
inline constexpr char16_t kGlypheConfirmation = 0xF06A;
inline constexpr bool kViaPileConfirmation = false;
// The box of any title: orange, a Fermer button, shown at once.
inline constexpr TColor kCouleurTitreDoDeriv = CouleurRgb(0xF3, 0x8F, 0x19);
inline constexpr char16_t kGlypheDoDeriv = 0xF059;
inline constexpr bool kViaPileDoDeriv = false;
// The title band's colour until the kind sets its own.
inline constexpr TColor kCouleurTitreMessageParDefaut = CouleurRgb(0x88, 0x55, 0xA3);
// The border's width around a message box.
inline constexpr int32_t kLargeurBordureMessage = 3;

// The application's title: the application information's (from the
// extension dictionary), else the executable's file name without its
// extension.
[[nodiscard]] String TitreApplicationMessages();
// AGenre, " - " and the application's title.
[[nodiscard]] String TitreMessage(const String& AGenre);
[[nodiscard]] inline String TitreInformation() { return TitreMessage(ChargerChaineRessource(QLMessages_RS_Information)); }
[[nodiscard]] inline String TitreConfirmation() {
  return TitreMessage(ChargerChaineRessource(QLMessages_RS_Confirmation));
}

}  // namespace ql
