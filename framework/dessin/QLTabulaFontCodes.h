// The glyph table of the icon font "Tabula-Font": every glyph's name and
// character code, one constant C_icon_<name> per glyph. The table is
// generated when building from framework/dessin/GlyphesTabulaFont.tsv, the
// one list of the glyphs (the icon font is built from it too).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "framework/base/Chaine.h"
#include "framework/dessin/Canvas.h"
#include "framework/valeurs/Type_Point.h"

namespace ql {

class TStringList;

#define QL_GLYPHE_TABULA_FONT(ANom, ACode) inline constexpr char16_t C_icon_##ANom = ACode;
#include "framework/dessin/GlyphesTabulaFont.inc"
#undef QL_GLYPHE_TABULA_FONT

struct TGlypheTabulaFont {
  const char16_t* Nom;  // "C_icon_..."
  char16_t Code;
};

// Every glyph, in the table's order (not sorted by name nor by code).
std::span<const TGlypheTabulaFont> GlyphesTabulaFont();

// A new list, one line per glyph in the table's order: the name as the
// text, the code as the line's object value (CodeGlypheListe reads it back).
// Not sorted: a search by name walks it.
std::unique_ptr<TStringList> ListeCodesGlyphes();
// The code carried by line AIndex of a list from ListeCodesGlyphes.
char16_t CodeGlypheListe(const TStringList& AListe, int AIndex);

// The ink of ATexte in ACanvas's font at its pixels per inch: the outline of
// the text written at (0, 0), flattened, measured on the measuring canvas.
// ATaille and AOrigine are the box of its points (move-to points left out):
// its size and its top-left corner. Without ink (a blank), ATaille is the
// text's extent, AOrigine (0, 0), and the answer false. Main thread only.
[[nodiscard]] bool MesurerEncreTexte(TCanvas& ACanvas, const String& ATexte, TSize& ATaille, TPoint& AOrigine);

}  // namespace ql
