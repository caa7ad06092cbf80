// The icon font's glyphs as the console draws them: a TypeInfoChar
// (framework/dessin/QLTabulaFontCombinaisons.h) fitted to a rectangle and
// aligned in it, with its coloured mark in a corner (a smaller glyph or a
// short text over a background shape), its full-frame overlay, its outline
// and a white disc underneath; bare strings of glyphs; glyphs in the badges
// of QLFormeTexte.h; transparent bitmaps of glyphs; and the measures.
//
// A text holding a glyph (a character above U+E000) is drawn in
// "Tabula-Font"; one without is drawn in bold Arial, scaled so that its ink
// fills the height. Full-frame overlays of ratio rGrand or rNormal that are
// not outlined follow the aligned glyph: they are written where it is, at
// its height. Every routine leaves the canvas's font, pen and brush as it
// found them. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/dessin/Canvas.h"
#include "framework/dessin/QLDrawTypes.h"
#include "framework/dessin/QLTabulaFontCombinaisons.h"
#include "gui/dessin/Bitmap.h"
#include "gui/lisse/QLFormeTexte.h"

namespace ql {

// hAlign and vAlign of the drawing routines.
inline constexpr uint8_t kGlypheAGauche = 0;
inline constexpr uint8_t kGlypheADroite = 1;
inline constexpr uint8_t kGlypheCentreH = 2;
inline constexpr uint8_t kGlypheEnHaut = 0;
inline constexpr uint8_t kGlypheEnBas = 1;
inline constexpr uint8_t kGlypheCentreV = 2;

// A mark of the font: its character, the shape under it, the colour it
// always has (fcNone: the description's), and the colour it takes when the
// description gives none.
struct TMarqueTabulaFont {
  char16_t Code = 0;
  TypeTabulaFillMode Remplissage = fmDetoure;
  TypeTabulaFontColor CouleurForcee = fcNone;
  TypeTabulaFontColor CouleurSansCouleur = fcNone;
};
[[nodiscard]] const TMarqueTabulaFont& MarqueTabulaFont(TypeTabulaFontSuperposition ASuperposition);

// The colour of AColor in AState: disabled, the disabled neutral text
// colour; pale in the dark theme or pressed.
[[nodiscard]] TColor CouleurTabulaFont(TypeTabulaFontColor AColor, TypeTabulaFontState AState);
// A character of ATexte is above U+E000.
[[nodiscard]] bool ContientGlypheTabulaFont(const String& ATexte);
// The mark has a colour of its own (given, or forced).
[[nodiscard]] bool SuperpositionColoree(const TypeInfoChar& AInfo);
// The mark resolved for drawing; ACouleurPolice is the canvas's font colour
// (for fcBaseColor).
[[nodiscard]] TypeInfoSuperpositionInternalReserved CompleterSuperposition(const TypeInfoChar& AInfo,
                                                                           TColor ACouleurPolice);

// The layout of one text to draw.
struct TypeDrawInfo {
  TRect ZoneRect;
  TPoint Origin;  // the ink's top-left from the drawing origin
  TSize Size;
  int32_t FontHeight = 0;
  String FontName;
  TFontStyles FontStyles;
  String Texte;
};

// Sets the canvas's font to "Tabula-Font" (bold for a text without glyph),
// fits its height to ATaille (the cell's height, then lowered to the
// width); answers whether it fits and the extent in ATaille. The font's
// name and height come back.
[[nodiscard]] bool AjusterTabulaFontALaTaille(TCanvas& ACanvas, TSize& ATaille, const String& ATexte);

// Draws AInfo in ARect (AAlignH 0 left, 1 right, 2 centre; AAlignV 0 top,
// 1 bottom, 2 centre); ACouleurFond (or clNone) behind the mark. Answers
// the glyph's rectangle, extended to an outside mark's right edge; ARect
// for an empty glyph (nothing drawn).
TRect DessinerGlypheTabulaFont(TCanvas& ACanvas, const TRect& ARect, const TypeInfoChar& AInfo, uint8_t AAlignH,
                               uint8_t AAlignV, TColor ACouleurFond);
// The same layout, top-left aligned, nothing drawn.
[[nodiscard]] TRect MesurerGlypheTabulaFont(TCanvas& ACanvas, const TRect& ARect, const TypeInfoChar& AInfo);
// A bare string: no mark, overlay nor outline; ACouleurRemplissage (or
// clNone) fills ARect first.
TRect DessinerTexteTabulaFont(TCanvas& ACanvas, const TRect& ARect, const String& ATexte, uint8_t AAlignH,
                              uint8_t AAlignV, TColor ACouleurFond, TColor ACouleurRemplissage);
// The glyph in a badge: with a mark, the badge is drawn without text and the
// glyph centred in its text box made square, in the badge's font colour
// over its fill.
TypeResultatForme DessinerFormeTabulaFont(TCanvas& ACanvas, const TRect& ARect, const TypeInfoChar& AInfo,
                                          TypeCharShape AForme, const TCtrlColors& ACouleurs, TypePerimetre ABordure,
                                          bool ACalculSeul, bool AAntiCrenelage);
// A new ATaille bitmap in ACouleurTransparente with the glyph centred,
// transparent in that colour; nil for an empty size.
[[nodiscard]] std::unique_ptr<TBitmap> CreerBitmapGlypheTabulaFont(const TypeInfoChar& AInfo, TSize ATaille,
                                                                   TColor ACouleurTransparente);

}  // namespace ql
