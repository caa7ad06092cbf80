// The console's icon font "Tabula-Font": built with the program
// (gui/police/), embedded as the program resource "TabulaFont", and made
// known to the process's fonts from memory by EnregistrerPoliceTabula, which
// the console's start calls once the application object exists.
#pragma once

namespace ql {

inline constexpr char16_t kFamillePoliceTabula[] = u"Tabula-Font";

// Registers the font (once; again, nothing more); true when the family is
// known to the process's fonts.
[[nodiscard]] bool EnregistrerPoliceTabula();

}  // namespace ql
