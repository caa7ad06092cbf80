#include "framework/valeurs/CouleursSysteme.h"

#include <array>
#include <cstddef>

namespace ql {

namespace {

// The system colours of a light desktop theme, by number (0x00BBGGRR). The
// platform has no system colours of its own, so the values are fixed.
constexpr std::array<TColor, 31> kCouleursSysteme = {
    0x00C8C8C8,  // clScrollBar
    0x00A56E3A,  // clBackground
    0x00D1B499,  // clActiveCaption
    0x00DBCDBF,  // clInactiveCaption
    0x00F0F0F0,  // clMenu
    0x00FFFFFF,  // clWindow
    0x00646464,  // clWindowFrame
    0x00000000,  // clMenuText
    0x00000000,  // clWindowText
    0x00000000,  // clCaptionText
    0x00B4B4B4,  // clActiveBorder
    0x00FCF7F4,  // clInactiveBorder
    0x00ABABAB,  // clAppWorkSpace
    0x00D77800,  // clHighlight
    0x00FFFFFF,  // clHighlightText
    0x00F0F0F0,  // clBtnFace
    0x00A0A0A0,  // clBtnShadow
    0x006D6D6D,  // clGrayText
    0x00000000,  // clBtnText
    0x00000000,  // clInactiveCaptionText
    0x00FFFFFF,  // clBtnHighlight
    0x00696969,  // cl3DDkShadow
    0x00E3E3E3,  // cl3DLight
    0x00000000,  // clInfoText
    0x00E1FFFF,  // clInfoBk
    0x00000000,  // number 25, unused
    0x00CC6600,  // clHotLight
    0x00EAD1B9,  // clGradientActiveCaption
    0x00F2E4D7,  // clGradientInactiveCaption
    0x00FF9933,  // clMenuHighlight
    0x00F0F0F0,  // clMenuBar
};

}  // namespace

TColor CouleurEnRgb(TColor ACouleur) {
  if (ACouleur >= 0) return ACouleur;
  const auto numero = static_cast<std::size_t>(ACouleur & 0xFF);
  return numero < kCouleursSysteme.size() ? kCouleursSysteme[numero] : 0;
}

}  // namespace ql
