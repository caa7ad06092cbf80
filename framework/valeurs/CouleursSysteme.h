// Colours as the system stores them, and the system colours.
//
// A colour is 0x00BBGGRR (red in the low byte). A negative colour names a
// system colour: 0xFF000000 or'ed with the system colour's number.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"

namespace ql {

using TColor = int32_t;

// Colours of the class library that are not system colours: clNone (no
// colour: a control draws nothing, or takes its own colour) is positive and
// resolves to itself; clDefault is the control's default colour.
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clWhite = 0x00FFFFFF;

// The colour of red, green and blue components: 0x00BBGGRR.
constexpr TColor CouleurRgb(uint8_t ARouge, uint8_t AVert, uint8_t ABleu) {
  return static_cast<TColor>(ARouge | (AVert << 8) | (ABleu << 16));
}

// The class library's named colours.
inline constexpr TColor clMaroon = 0x00000080;
inline constexpr TColor clGreen = 0x00008000;
inline constexpr TColor clOlive = 0x00008080;
inline constexpr TColor clNavy = 0x00800000;
inline constexpr TColor clPurple = 0x00800080;
inline constexpr TColor clTeal = 0x00808000;
inline constexpr TColor clGray = 0x00808080;
inline constexpr TColor clSilver = 0x00C0C0C0;
inline constexpr TColor clRed = 0x000000FF;
inline constexpr TColor clLime = 0x0000FF00;
inline constexpr TColor clYellow = 0x0000FFFF;
inline constexpr TColor clBlue = 0x00FF0000;
inline constexpr TColor clFuchsia = 0x00FF00FF;
inline constexpr TColor clAqua = 0x00FFFF00;
inline constexpr TColor clLtGray = clSilver;
inline constexpr TColor clDkGray = clGray;
inline constexpr TColor clMoneyGreen = 0x00C0DCC0;
inline constexpr TColor clSkyBlue = 0x00F0CAA6;
inline constexpr TColor clCream = 0x00F0FBFF;
inline constexpr TColor clMedGray = 0x00A4A0A0;

constexpr TColor CouleurSystemeNumero(uint8_t ANumero) {
  return static_cast<TColor>(0xFF000000u | ANumero);
}

inline constexpr TColor clScrollBar = CouleurSystemeNumero(0);
inline constexpr TColor clBackground = CouleurSystemeNumero(1);
inline constexpr TColor clActiveCaption = CouleurSystemeNumero(2);
inline constexpr TColor clInactiveCaption = CouleurSystemeNumero(3);
inline constexpr TColor clMenu = CouleurSystemeNumero(4);
inline constexpr TColor clWindow = CouleurSystemeNumero(5);
inline constexpr TColor clWindowFrame = CouleurSystemeNumero(6);
inline constexpr TColor clMenuText = CouleurSystemeNumero(7);
inline constexpr TColor clWindowText = CouleurSystemeNumero(8);
inline constexpr TColor clCaptionText = CouleurSystemeNumero(9);
inline constexpr TColor clActiveBorder = CouleurSystemeNumero(10);
inline constexpr TColor clInactiveBorder = CouleurSystemeNumero(11);
inline constexpr TColor clAppWorkSpace = CouleurSystemeNumero(12);
inline constexpr TColor clHighlight = CouleurSystemeNumero(13);
inline constexpr TColor clHighlightText = CouleurSystemeNumero(14);
inline constexpr TColor clBtnFace = CouleurSystemeNumero(15);
inline constexpr TColor clBtnShadow = CouleurSystemeNumero(16);
inline constexpr TColor clGrayText = CouleurSystemeNumero(17);
inline constexpr TColor clBtnText = CouleurSystemeNumero(18);
inline constexpr TColor clInactiveCaptionText = CouleurSystemeNumero(19);
inline constexpr TColor clBtnHighlight = CouleurSystemeNumero(20);
inline constexpr TColor cl3DDkShadow = CouleurSystemeNumero(21);
inline constexpr TColor cl3DLight = CouleurSystemeNumero(22);
inline constexpr TColor clInfoText = CouleurSystemeNumero(23);
inline constexpr TColor clInfoBk = CouleurSystemeNumero(24);
// Number 25 names no colour.
inline constexpr TColor clHotLight = CouleurSystemeNumero(26);
inline constexpr TColor clGradientActiveCaption = CouleurSystemeNumero(27);
inline constexpr TColor clGradientInactiveCaption = CouleurSystemeNumero(28);
inline constexpr TColor clMenuHighlight = CouleurSystemeNumero(29);
inline constexpr TColor clMenuBar = CouleurSystemeNumero(30);


// The RGB value of a colour: a system colour (negative) gives its value in
// the light desktop theme of the system (0 for a number beyond the last
// system colour); any other colour is returned as it is.
TColor CouleurEnRgb(TColor ACouleur);

// The class library's text of a colour: the name of its colour constant
// ("clRed", "clBtnFace", "clNone"...) when it has one, else "$" and eight
// upper-case hexadecimal digits.
String CouleurVersTexte(TColor ACouleur);

}  // namespace ql
