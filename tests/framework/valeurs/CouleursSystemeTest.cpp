/*
 * Checks how a TColor becomes RGB and how it becomes text. Plain RGB values and clNone pass
 * through CouleurEnRgb unchanged, while a system colour is looked up by the number in its low
 * byte. CouleurVersTexte prefers a constant's name and falls back to eight hexadecimal digits
 * after a dollar sign.
 */
#include "framework/valeurs/CouleursSysteme.h"

#include <gtest/gtest.h>

namespace ql::test_CouleursSysteme {
namespace {

TEST(CouleursSysteme, ConstantsCarryTheSystemNumbers) {
  EXPECT_EQ(clScrollBar, static_cast<TColor>(0xFF000000));
  EXPECT_EQ(clBtnFace, static_cast<TColor>(0xFF00000F));
  EXPECT_EQ(clInfoBk, static_cast<TColor>(0xFF000018));
  EXPECT_EQ(clHotLight, static_cast<TColor>(0xFF00001A));
  EXPECT_EQ(clMenuBar, static_cast<TColor>(0xFF00001E));
}

TEST(CouleursSysteme, RgbColoursAreKept) {
  for (const TColor couleur : {0x00000000, 0x00123456, 0x00FFFFFF, 0x7FFFFFFF}) EXPECT_EQ(CouleurEnRgb(couleur), couleur);
  // clNone is no system colour: it stays as it is.
  EXPECT_EQ(CouleurEnRgb(clNone), clNone);
}

TEST(CouleursSysteme, SystemColoursResolveByTheirLowByte) {
  EXPECT_EQ(CouleurEnRgb(clWindow), 0x00FFFFFF);
  EXPECT_EQ(CouleurEnRgb(clWindowText), 0x00000000);
  EXPECT_EQ(CouleurEnRgb(clBtnFace), 0x00F0F0F0);
  // The high byte 0x80 marks a system colour just as 0xFF does; the low byte 5 alone selects the
  // entry.
  EXPECT_EQ(CouleurEnRgb(static_cast<TColor>(0x80000005)), CouleurEnRgb(clWindow));
  // Numbers past the last system colour give black.
  EXPECT_EQ(CouleurEnRgb(static_cast<TColor>(0xFF00001F)), 0);
  EXPECT_EQ(CouleurEnRgb(static_cast<TColor>(0xFF0000FF)), 0);
  // 30 is 0x1E, the number of clMenuBar and the last one with a colour. No resolved value may keep
  // a high byte, or it would read as a system colour again.
  for (uint8_t numero = 0; numero <= 30; ++numero)
    EXPECT_EQ(CouleurEnRgb(CouleurSystemeNumero(numero)) & 0xFF000000, 0) << int(numero);
}

TEST(CouleursSysteme, TextOfAColourIsItsConstantsNameElseItsHexadecimalValue) {
  const struct {
    TColor Couleur;
    const char16_t* Texte;
  } cas[] = {
      {clRed, u"clRed"},           {clBlack, u"clBlack"},         {clSilver, u"clSilver"},
      {clMoneyGreen, u"clMoneyGreen"}, {clBtnFace, u"clBtnFace"}, {clWindowText, u"clWindowText"},
      {clNone, u"clNone"},         {clDefault, u"clDefault"},     {CouleurRgb(0xB9, 0x33, 0x5F), u"$005F33B9"},
      {0x00ABCDEF, u"$00ABCDEF"},  {static_cast<TColor>(0xFF00001F), u"$FF00001F"},
  };
  for (const auto& [couleur, texte] : cas) EXPECT_EQ(CouleurVersTexte(couleur), texte) << std::hex << couleur;
  // Red sits in the lowest byte and blue in the third, so 185, 51, 95 (B9, 33, 5F) reads 5F33B9.
  EXPECT_EQ(CouleurRgb(185, 51, 95), 0x005F33B9);
}

}  // namespace
}  // namespace ql::test_CouleursSysteme
