// The report of what a window draws, for the developers' control
// inspector: an HTML table of the icon-font characters, PNG resources and
// plain texts recorded in the image trace (framework/systeme/AidesDebogage.h,
// on while the developer inspection is) while the window repaints; and the
// code and name of a glyph as the skinned list shows it. Main thread only.
#pragma once

#include "framework/base/Chaine.h"

class QWidget;

namespace ql {

// Empties the trace, repaints AControle and each of its descendants, then
// gives "<table border=\"1\">" with a header row and one row per entry for
// each kind recorded, and "</table>"; "" when nothing was recorded. A PNG's
// row takes its image from the image cache (I_GestionCacheImages.h):
// embedded in base64 with AAvecImages, else the cache's tag; a glyph's row
// its picture (AAvecImages) or its icon-font tag. Texts are escaped.
[[nodiscard]] String RapportImagesHtml(QWidget* AControle, bool AAvecImages);

// "#F2C0:" (at least four capital hexadecimal digits), then a blank and the
// glyph table's name of the code when it has one; "" for code 0.
[[nodiscard]] String CodeEtNomGlyphe(char16_t ACode);

}  // namespace ql
