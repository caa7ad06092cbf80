// The tag by which the console's HTML texts draw one glyph of the icon font
// (the rich-text renderer reads it): a plain glyph, normal state, normal
// ratio, with an optional title, size and extra style.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/valeurs/CouleursSysteme.h"

namespace ql {

// "<tabulafont " then the attributes, each a name, "=", a quoted value:
// "title" (escaped, when given), "tabulacode" (the character) and "style"
// ("font-size: <n>pt;" when ATaillePoints > 0, "color: #RRGGBB; " unless
// ACouleur is clNone, then AStyle), then " />".
[[nodiscard]] String GetBaliseHTMLGlyphe(char16_t ACode, TColor ACouleur, const String& ATitre = {},
                                         int32_t ATaillePoints = 0, const String& AStyle = {});

}  // namespace ql
