// The screen as the skinned controls ask it: the monitors and their work
// areas, the system metrics the controls use at a given dpi, the numbered
// cursor table and the screen's cursor (the whole application's). Main
// thread only; needs the application object.
#pragma once

#include <QCursor>
#include <QRect>
#include <cstdint>
#include <vector>

namespace ql {

// The system's numbered cursors.
using TCursor = int16_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;
inline constexpr TCursor crSize = crSizeAll;

// The cursor of a number: the built-in ones, then those a program set
// (DefinirCurseurNumero); an unknown number gives the arrow.
[[nodiscard]] QCursor CurseurNumero(TCursor ANumero);
void DefinirCurseurNumero(TCursor ANumero, const QCursor& ACurseur);
// The number gives its built-in cursor again (the arrow for a number of the
// program's).
void RetirerCurseurNumero(TCursor ANumero);

// The cursor of the whole application: crDefault lets each control show its
// own.
void SetCurseurEcran(TCursor ANumero);
[[nodiscard]] TCursor GetCurseurEcran();

struct TMoniteur {
  QRect Bornes;
  QRect ZoneTravail;  // without the panels of the desktop
  int32_t PixelsParPouce = 96;
  bool Principal = false;
};
// The monitors, the primary one first.
[[nodiscard]] std::vector<TMoniteur> Moniteurs();

// The metrics the controls ask.
inline constexpr int32_t SM_CXVSCROLL = 2;
inline constexpr int32_t SM_CYHSCROLL = 3;
inline constexpr int32_t SM_CXCURSOR = 13;
inline constexpr int32_t SM_CYCURSOR = 14;
inline constexpr int32_t SM_CXDOUBLECLK = 36;
inline constexpr int32_t SM_CYDOUBLECLK = 37;
inline constexpr int32_t SM_CXMENUCHECK = 71;
inline constexpr int32_t SM_CYMENUCHECK = 72;
// AIndex at APixelsParPouce: the style's value (taken at the primary
// screen's resolution) scaled to it; 0 for another index.
[[nodiscard]] int32_t MetriqueSystemePourDpi(int32_t AIndex, int32_t APixelsParPouce);
// The longest time between the two clicks of a double click, in ms.
[[nodiscard]] int32_t DelaiDoubleClic();

}  // namespace ql
