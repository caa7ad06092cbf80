// The GUI tests' process: the application object and its settings, made
// once before the first test by a GoogleTest environment
// (EnvironnementGui.cpp): the offscreen platform unless QT_QPA_PLATFORM
// says otherwise, no high-DPI scaling of Qt's own, the fonts of
// tests/fixtures/gui/fonts.conf (Liberation Sans for "Arial", "Tahoma" and
// "Small Fonts"), the French locale, the measuring canvas and the icon font.
#pragma once

#include <QImage>
#include <cstdint>

#include "framework/valeurs/CouleursSysteme.h"

namespace ql::test {

// The pixels per inch this run expects of the screen: QL_DPI_ATTENDU (the
// CTest entry at 144 dpi sets it), else 96.
int32_t DpiAttendu();

// The colour of a pixel of an image, as a TColor.
TColor PixelEn(const QImage& AImage, int32_t X, int32_t Y);

}  // namespace ql::test
