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

struct TNomCouleur {
  TColor Couleur;
  const char16_t* Nom;
};

// The class library's colour constants in its own order: the first name of
// a value wins (clSilver before clLtGray).
constexpr TNomCouleur kNomsCouleurs[] = {
    {clBlack, u"clBlack"},
    {clMaroon, u"clMaroon"},
    {clGreen, u"clGreen"},
    {clOlive, u"clOlive"},
    {clNavy, u"clNavy"},
    {clPurple, u"clPurple"},
    {clTeal, u"clTeal"},
    {clGray, u"clGray"},
    {clSilver, u"clSilver"},
    {clRed, u"clRed"},
    {clLime, u"clLime"},
    {clYellow, u"clYellow"},
    {clBlue, u"clBlue"},
    {clFuchsia, u"clFuchsia"},
    {clAqua, u"clAqua"},
    {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"},
    {clSkyBlue, u"clSkyBlue"},
    {clCream, u"clCream"},
    {clMedGray, u"clMedGray"},
    {clActiveBorder, u"clActiveBorder"},
    {clActiveCaption, u"clActiveCaption"},
    {clAppWorkSpace, u"clAppWorkSpace"},
    {clBackground, u"clBackground"},
    {clBtnFace, u"clBtnFace"},
    {clBtnHighlight, u"clBtnHighlight"},
    {clBtnShadow, u"clBtnShadow"},
    {clBtnText, u"clBtnText"},
    {clCaptionText, u"clCaptionText"},
    {clDefault, u"clDefault"},
    {clGradientActiveCaption, u"clGradientActiveCaption"},
    {clGradientInactiveCaption, u"clGradientInactiveCaption"},
    {clGrayText, u"clGrayText"},
    {clHighlight, u"clHighlight"},
    {clHighlightText, u"clHighlightText"},
    {clHotLight, u"clHotLight"},
    {clInactiveBorder, u"clInactiveBorder"},
    {clInactiveCaption, u"clInactiveCaption"},
    {clInactiveCaptionText, u"clInactiveCaptionText"},
    {clInfoBk, u"clInfoBk"},
    {clInfoText, u"clInfoText"},
    {clMenu, u"clMenu"},
    {clMenuBar, u"clMenuBar"},
    {clMenuHighlight, u"clMenuHighlight"},
    {clMenuText, u"clMenuText"},
    {clNone, u"clNone"},
    {clScrollBar, u"clScrollBar"},
    {cl3DDkShadow, u"cl3DDkShadow"},
    {cl3DLight, u"cl3DLight"},
    {clWindow, u"clWindow"},
    {clWindowFrame, u"clWindowFrame"},
    {clWindowText, u"clWindowText"},
};

}  // namespace

String CouleurVersTexte(TColor ACouleur) {
  for (const TNomCouleur& nom : kNomsCouleurs) {
    if (nom.Couleur == ACouleur) return nom.Nom;
  }
  static constexpr char16_t kChiffres[] = u"0123456789ABCDEF";
  String texte(9, u'$');
  const auto valeur = static_cast<uint32_t>(ACouleur);
  for (int i = 0; i < 8; ++i) texte[static_cast<size_t>(8 - i)] = kChiffres[(valeur >> (4 * i)) & 0xF];
  return texte;
}

TColor CouleurEnRgb(TColor ACouleur) {
  if (ACouleur >= 0) return ACouleur;
  const auto numero = static_cast<std::size_t>(ACouleur & 0xFF);
  return numero < kCouleursSysteme.size() ? kCouleursSysteme[numero] : 0;
}

}  // namespace ql
