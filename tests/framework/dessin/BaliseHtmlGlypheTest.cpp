// The glyph tag the console's HTML texts carry: its code, colour, size and
// title in the renderer's attributes, a title escaped.
#include "framework/dessin/BaliseHtmlGlyphe.h"

#include <gtest/gtest.h>

namespace ql::test_BaliseHtmlGlyphe {
namespace {

TEST(GetBaliseHTMLGlyphe, WritesTheGlyphsAttributesInTheRenderersOrder) {
  struct TCas {
    char16_t Code;
    TColor Couleur;
    const char16_t* Titre;
    int32_t Taille;
    const char16_t* Style;
    const char16_t* Attendu;
  };
  const TCas cas[] = {
      {0xF2C0, clNone, u"", 0, u"", u"<tabulafont tabulacode=\"\uF2C0\" style=\"\" />"},
      {0xF107, CouleurRgb(0x12, 0xAB, 0xEF), u"", 0, u"",
       u"<tabulafont tabulacode=\"\uF107\" style=\"color: #12ABEF; \" />"},
      {0xF107, clBlack, u"Ouvrir \"la\" <fiche>", 9, u"vertical-align: middle;",
       u"<tabulafont title=\"Ouvrir &quot;la&quot; &lt;fiche&gt;\" tabulacode=\"\uF107\" "
       u"style=\"font-size: 9pt;color: #000000; vertical-align: middle;\" />"},
  };
  for (const TCas& c : cas) {
    EXPECT_EQ(GetBaliseHTMLGlyphe(c.Code, c.Couleur, c.Titre, c.Taille, c.Style), c.Attendu) << c.Taille;
  }
}

}  // namespace
}  // namespace ql::test_BaliseHtmlGlyphe
