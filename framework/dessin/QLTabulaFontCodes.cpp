/*
 * Expands the generated glyph list into a constant table, hands it out as a span or a string list,
 * and measures the ink of a text from its outline. The header expands the same list into
 * constants, so names and codes agree.
 */
#include "framework/dessin/QLTabulaFontCodes.h"

#include <algorithm>

#include "framework/base/ListeChaines.h"

namespace ql {

namespace {

#define QL_GLYPHE_TABULA_FONT(ANom, ACode) {u"C_icon_" #ANom, ACode},
constexpr TGlypheTabulaFont kGlyphesTabulaFont[] = {
#include "framework/dessin/GlyphesTabulaFont.inc"
};
#undef QL_GLYPHE_TABULA_FONT

}  // namespace

std::span<const TGlypheTabulaFont> GlyphesTabulaFont() { return kGlyphesTabulaFont; }

std::unique_ptr<TStringList> ListeCodesGlyphes() {
  auto liste = std::make_unique<TStringList>();
  liste->BeginUpdate();
  // The object slot holds the code itself, not an address: it must never be dereferenced or freed.
  for (const TGlypheTabulaFont& glyphe : kGlyphesTabulaFont)
    liste->AddObject(glyphe.Nom, reinterpret_cast<void*>(static_cast<uintptr_t>(glyphe.Code)));
  liste->EndUpdate();
  return liste;
}

char16_t CodeGlypheListe(const TStringList& AListe, int AIndex) {
  return static_cast<char16_t>(reinterpret_cast<uintptr_t>(AListe.Objects(AIndex)));
}

bool MesurerEncreTexte(TCanvas& ACanvas, const String& ATexte, TSize& ATaille, TPoint& AOrigine) {
  ATaille = {};
  AOrigine = {};
  TCanvas* mesure = CanvasMesureAvecPolice(ACanvas.Font(), ACanvas.PixelsPerInch());
  if (mesure != nullptr) {
    mesure->BeginPath();
    mesure->TextOut(0, 0, ATexte);
    mesure->EndPath();
    // The first drawn point seeds both corners; starting from (0, 0) would stretch the box to the
    // origin.
    bool premier = true;
    TPoint haut;
    TPoint bas;
    for (const TPointChemin& point : mesure->PathPoints()) {
      if (point.Deplacement) continue;
      if (premier) {
        haut = bas = point.Point;
        premier = false;
        continue;
      }
      haut = {std::min(haut.X, point.Point.X), std::min(haut.Y, point.Point.Y)};
      bas = {std::max(bas.X, point.Point.X), std::max(bas.Y, point.Point.Y)};
    }
    if (!premier) {
      ATaille = {bas.X - haut.X, bas.Y - haut.Y};
      AOrigine = haut;
    }
  }
  // Only the height decides: an outline lying flat on one row counts as no ink, so the origin
  // found above is cleared too.
  if (ATaille.cy > 0) return true;
  ATaille = mesure != nullptr ? mesure->TextExtent(ATexte) : ACanvas.TextExtent(ATexte);
  AOrigine = {};
  return false;
}

}  // namespace ql
