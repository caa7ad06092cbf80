// ICU collation of the process's default locale, for the layers that may not
// include ICU's headers.
#pragma once

#include <string_view>

namespace ql::platform {

// -1, 0 or 1 as A sorts before, with or after B in the collation of the
// process's default locale at tertiary strength (accents and case count).
// Should no collator open, the code units are compared instead.
int ComparerCollationIcu(std::u16string_view A, std::u16string_view B);

}  // namespace ql::platform
