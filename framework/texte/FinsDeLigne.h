// Line breaks: adjusting them to one style, and wrapping text to a width.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"

namespace ql {

enum TTextLineBreakStyle : uint8_t { tlbsLF, tlbsCRLF };

// The default style: carriage return and line feed, as the texts the system
// stores and exchanges have them on every platform.
inline constexpr TTextLineBreakStyle kStyleFinDeLigneDefaut = tlbsCRLF;

// Every line break of S (CR, LF, CR LF or LF CR, each one break) in the style.
String AjusterFinsDeLigne(StringView S, TTextLineBreakStyle AStyle);
// AjusterFinsDeLigne with the default style.
String NormaliserFinsDeLigne(StringView S);

// S cut into lines of at most ALargeur characters joined by ASeparateur: the
// existing separators are kept, and each longer segment is cut after its last
// space at or before ALargeur (the space ends the line), or at ALargeur when
// there is none. A width below 1 leaves S as it is.
String CouperLignes(StringView S, StringView ASeparateur, int32_t ALargeur);
// CouperLignes with "\n" for the line-feed style, "\r\n" for the other.
String CouperLignesStyle(StringView S, int32_t ALargeur, TTextLineBreakStyle AStyle);
// CouperLignesStyle with the default style.
String CouperLignesDefaut(StringView S, int32_t ALargeur);

}  // namespace ql
