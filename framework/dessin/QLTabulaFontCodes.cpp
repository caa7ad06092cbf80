#include "framework/dessin/QLTabulaFontCodes.h"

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
  for (const TGlypheTabulaFont& glyphe : kGlyphesTabulaFont)
    liste->AddObject(glyphe.Nom, reinterpret_cast<void*>(static_cast<uintptr_t>(glyphe.Code)));
  liste->EndUpdate();
  return liste;
}

char16_t CodeGlypheListe(const TStringList& AListe, int AIndex) {
  return static_cast<char16_t>(reinterpret_cast<uintptr_t>(AListe.Objects(AIndex)));
}

}  // namespace ql
