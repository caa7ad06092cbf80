// Text drawing on canvases: what every control, list and print canvas of the
// console writes its texts through, so that texts are cut, ellipsised,
// haloed, centred and fitted to their cell the same way everywhere.
//
// Everything goes through TCanvas (framework/dessin/Canvas.h): a drawing
// canvas or a recording one. The measures without a canvas (MesurerTexte,
// MesurerTexteMultiligne) use the process-wide measuring canvas; they
// answer an empty size until one is installed. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/dessin/Canvas.h"
#include "framework/valeurs/CouleursSysteme.h"
#include "framework/valeurs/Type_Rect.h"

namespace ql {

// The horizontal alignment of a text at its point.
inline constexpr uint8_t kTexteAGauche = 0;
inline constexpr uint8_t kTexteADroite = 1;
inline constexpr uint8_t kTexteCentre = 2;
// Right-aligned, ending at the given x: the text extends to the left of it.
inline constexpr uint8_t kTexteFinissantAuPoint = 3;

// Option bits.
inline constexpr uint8_t kTexteUneLigne = 0x01;              // no word wrapping
inline constexpr uint8_t kTexteSansPointsSuspension = 0x02;  // no ellipsis at the end or at words
inline constexpr uint8_t kTexteAvecHalo = 0x04;              // a one-pixel contrasting outline

// A single-line text is cut to its first kLongueurMaxTexteUneLigne
// characters, any other to its first kLongueurMaxTexte, before it is
// measured or drawn.
inline constexpr size_t kLongueurMaxTexteUneLigne = 2000;
inline constexpr size_t kLongueurMaxTexte = 43679;

// The DrawText flags of an alignment and options: the alignment's flag and
// DT_NOPREFIX, DT_WORDBREAK unless single line, both ellipses unless asked
// without.
[[nodiscard]] uint32_t FlagsDessinTexte(uint8_t AAlignement, uint8_t AOptions);

// The rectangle ATexte needs at (X, Y), in the canvas's font with AStyle
// (which stays set). ALargeur 0: the text's own width (an italic text one
// blank wider, for its slant). With the halo, one pixel more on every side.
[[nodiscard]] TRect CalculerRectangleTexte(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ALargeur,
                                           const String& ATexte, uint8_t AAlignement, TFontStyles AStyle,
                                           uint8_t AOptions);

// Draws ATexte at (X, Y) in a width (0: free) and a height (0: free) and
// answers the rectangle it occupies; an empty text or a negative width draws
// nothing and answers the empty rectangle at (X, Y). On a canvas with a
// device, a text taller than one line is cut down to whole lines; a canvas
// without one (a recording canvas) gets the text uncut. ACouleurHalo clNone:
// the readable colour over the font's.
TRect DessinerTexte(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ALargeur, int32_t AHauteur,
                    const String& ATexte, uint8_t AAlignement, TFontStyles AStyle, uint8_t AOptions,
                    TColor ACouleurHalo = clNone);
TRect DessinerTexteAuPoint(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ALargeur, const String& ATexte,
                           uint8_t AAlignement, TFontStyles AStyle, uint8_t AOptions, TColor ACouleurHalo = clNone);
TRect DessinerTexteDansRect(TCanvas& ACanvas, const TRect& ARect, const String& ATexte, uint8_t AAlignement,
                            TFontStyles AStyle, uint8_t AOptions, TColor ACouleurHalo = clNone);

// Draws ATexte inside ARect, vertically centred, placed left, right or
// centred (alignment 0 to 2); a text wider than the rectangle is drawn
// left-aligned in its width.
void DessinerTexteAligne(TCanvas& ACanvas, const TRect& ARect, const String& ATexte, uint8_t AAlignement,
                         uint8_t AOptions, TColor ACouleurHalo = clNone);

// TextOut of ATexte at (X, Y) in ACouleurTexte over a halo in ACouleurHalo
// (clNone: the readable colour over ACouleurTexte).
void TexteAvecHalo(TCanvas& ACanvas, int32_t X, int32_t Y, const String& ATexte, TColor ACouleurTexte,
                   TColor ACouleurHalo);

// Sets the canvas's font height to AHauteurPolice, then lowers it until
// ATexte fits ALargeurMax, never below a height of 3 (the sign of
// AHauteurPolice kept). True when the text fits; AEtendue its extent in the
// height left on the canvas.
[[nodiscard]] bool AjusterPoliceALargeur(TCanvas& ACanvas, int32_t ALargeurMax, int32_t AHauteurPolice,
                                         const String& ATexte, TSize& AEtendue);

// The extent of "M": its height is the canvas's line height.
[[nodiscard]] TSize HauteurLigne(TCanvas& ACanvas);

// The extent of ATexte in AFont at APixelsParPouce (the font's size in
// points kept), measured on the measuring canvas.
[[nodiscard]] TSize MesurerTexte(const TFont& AFont, const String& ATexte, int32_t APixelsParPouce);
// The width and height DrawText computes for ATexte in ARect with AFlags.
[[nodiscard]] TSize MesurerTexteMultiligne(const TFont& AFont, const String& ATexte, const TRect& ARect,
                                           uint32_t AFlags, int32_t APixelsParPouce);

// Moves ARect's top and bottom so that ATexte (DrawText with AFlags) is
// centred vertically in it; a text higher than the rectangle less twice
// AMarge gets the whole lines that fit inside the margins, or nothing
// changes when the rectangle is lower than one line.
void CentrerVerticalementTexte(TCanvas& ACanvas, TRect& ARect, const String& ATexte, uint32_t AFlags,
                               int32_t AMarge);

// Writes ATexte in ARect with a transparent background (the mode restored
// after): always without "&" prefixes, on one line without DT_WORDBREAK,
// centred vertically (wrapped texts too) with DT_VCENTER; a centred text
// wider than the rectangle less 3 pixels is written 3 pixels inside each
// side, left-aligned when on one line. A canvas without a device gets a
// TextOut at the top-left corner.
void EcrireTexteDansRect(TCanvas& ACanvas, const TRect& ARect, const String& ATexte, uint32_t AFlags);
// The same in ARect moved by (Dx, Dy).
void EcrireTexteDecale(TCanvas& ACanvas, const TRect& ARect, int32_t Dx, int32_t Dy, const String& ATexte,
                       uint32_t AFlags);
// Fills ARect with the brush, then EcrireTexteDecale.
void EcrireTexteRect(TCanvas& ACanvas, const TRect& ARect, const String& ATexte, uint32_t AFlags, int32_t Dx,
                     int32_t Dy);

}  // namespace ql
