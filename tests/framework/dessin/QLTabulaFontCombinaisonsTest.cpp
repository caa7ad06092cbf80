/*
 * Covers the descriptions of icon font characters: a main glyph or string, its colour and state,
 * and an optional glyph or text laid over it. The factories are checked for what they set and for
 * the defaults they leave, then Reset and Empty are compared with them. The last test fixes which
 * fields take part in equality, so that a change to the operator cannot go unnoticed.
 */
#include "framework/dessin/QLTabulaFontCombinaisons.h"

#include <gtest/gtest.h>

namespace ql::test_QLTabulaFontCombinaisons {
namespace {

TEST(QLTabulaFontCombinaisons, EnumerationsKeepTheirOrder) {
  // The numbers are the positions in the enumerations: a value inserted before fsSablier would
  // shift it from 40 to 41 and fail here.
  EXPECT_EQ(TypeInfo<TypeTabulaFontSuperposition>()->MaxValue, 56);
  EXPECT_EQ(fsCheckAll, 3);
  EXPECT_EQ(fsSablier, 40);
  EXPECT_EQ(fsOeil, 56);
  EXPECT_EQ(fcBaseColor, 9);
  EXPECT_EQ(fmDetoure, 4);
  EXPECT_EQ(efsDown, 2);
  EXPECT_EQ(rPetit, 3);
  EXPECT_EQ(hcACote, 3);
  EXPECT_EQ(taVerticalCenter, 2);
}

TEST(QLTabulaFontCombinaisons, CreateBasicClearsThenSets) {
  TypeInfoChar info;
  // These two fields are set first to show that assigning the factory's result wipes them.
  info.HintCommentaire = u"avant";
  info.DetourageForce = true;
  info = TypeInfoChar::CreateBasic(0xF00C, 0x0000FF, efsDown, rPetit);
  EXPECT_EQ(info.FCodeChar, 0xF00C);
  EXPECT_EQ(info.FontColor, 0x0000FF);
  EXPECT_EQ(info.PictoState, efsDown);
  EXPECT_EQ(info.FRatio, rPetit);
  EXPECT_EQ(info.BkgColor, clNone);
  EXPECT_EQ(info.InfoSuperposition, TypeInfoSuperposition());
  EXPECT_TRUE(info.HintCommentaire.empty());
  EXPECT_FALSE(info.DetourageForce);
  EXPECT_TRUE(info.Initialized());
  // With a code and no string, the text to draw is the single character of that code.
  EXPECT_EQ(info.CharsString(), u"\uF00C");
}

TEST(QLTabulaFontCombinaisons, StringsAndEmptyDescriptions) {
  EXPECT_FALSE(TypeInfoChar::CreateBaseString(u"", clNone, efsNormal).Initialized());
  const TypeInfoChar chaine = TypeInfoChar::CreateBaseString(u"\uE900\uE901", 0x123456, efsDisabled);
  EXPECT_TRUE(chaine.Initialized());
  // A description made from a string keeps code 0, and CharsString gives back the string itself,
  // which may hold several characters.
  EXPECT_EQ(chaine.FCodeChar, 0);
  EXPECT_EQ(chaine.FRatio, rNormal);
  EXPECT_EQ(chaine.FontColor, 0x123456);
  EXPECT_EQ(chaine.CharsString(), u"\uE900\uE901");

  const TypeInfoChar vide = TypeInfoChar::Empty();
  EXPECT_FALSE(vide.Initialized());
  EXPECT_EQ(vide.FontColor, clNone);
  EXPECT_EQ(vide.BkgColor, clNone);
  EXPECT_EQ(vide.PictoState, efsNormal);
  EXPECT_EQ(vide.FRatio, rNormal);
  EXPECT_TRUE(vide.CharsString().empty());

  TypeInfoChar remis = chaine;
  remis.Reset();
  EXPECT_FALSE(remis.Initialized());
  // Reset zeroes the colours, whereas Empty sets them to clNone. As a TColor 0 is black, so the
  // two are not interchangeable.
  EXPECT_EQ(remis.FontColor, 0);
  EXPECT_EQ(remis.BkgColor, 0);

  const TypeFullFrameSuperpositionInfoChar cadre = TypeFullFrameSuperpositionInfoChar::Empty();
  EXPECT_EQ(cadre.CodeChar, 0);
  EXPECT_EQ(cadre.Color, fcNone);
  EXPECT_EQ(cadre.Ratio, rNormal);
  EXPECT_TRUE(cadre.Detoure);
}

TEST(QLTabulaFontCombinaisons, SuperposedGlyphOrText) {
  const TypeInfoChar glyphe = TypeInfoChar::CreateFull(0xE979, fsQuestion, taAlignTop, fcRed, efsNormal);
  // CreateFull takes neither font colour nor ratio; they stay at clNone and rNormal.
  EXPECT_EQ(glyphe.FontColor, clNone);
  EXPECT_EQ(glyphe.FRatio, rNormal);
  EXPECT_EQ(glyphe.InfoSuperposition.Superposition, fsQuestion);
  EXPECT_EQ(glyphe.InfoSuperposition.SuperposClr, fcRed);
  EXPECT_EQ(glyphe.InfoSuperposition.SuperposVAlign, taAlignTop);
  EXPECT_TRUE(glyphe.InfoSuperposition.SuperposText.empty());

  const TypeInfoChar texte = TypeInfoChar::CreateFullSupText(0xE979, u"12", taAlignBottom, fcBlue, efsDown);
  // The overlay is either a glyph or a text: the text form leaves the glyph at fsNone, as the
  // glyph form above leaves the text empty.
  EXPECT_EQ(texte.InfoSuperposition.Superposition, fsNone);
  EXPECT_EQ(texte.InfoSuperposition.SuperposText, u"12");
  EXPECT_EQ(texte.InfoSuperposition.SuperposVAlign, taAlignBottom);
  EXPECT_EQ(texte.InfoSuperposition.SuperposClr, fcBlue);
  EXPECT_EQ(texte.PictoState, efsDown);
}

TEST(QLTabulaFontCombinaisons, EqualityIgnoresRatioBackgroundOutlineAndHint) {
  const TypeInfoChar reference = TypeInfoChar::CreateFull(0xF023, fsLock, taVerticalCenter, fcGreen, efsNormal);
  TypeInfoChar autre = reference;
  autre.FRatio = rGrand;
  autre.HintCommentaire = u"Verrouillé";
  autre.BkgColor = 0x00FF00;
  autre.DetourageColor = 0x0000FF;
  autre.DetourageForce = true;
  autre.AvecRondBlancDessous = true;
  autre.FullFrameSuperpositionInfo = TypeFullFrameSuperpositionInfoChar::Empty();
  // Seven members were changed or reassigned above, yet the two still compare equal. Code that
  // uses equality to detect a change will not see these.
  EXPECT_TRUE(autre == reference);
  EXPECT_FALSE(autre != reference);

  // Each compared field on its own makes them differ.
  const auto differe = [&](auto AChanger) {
    // A fresh copy for each call, so that one change does not add to the next and hide a field
    // that is not compared.
    TypeInfoChar change = reference;
    AChanger(change);
    return change != reference;
  };
  EXPECT_TRUE(differe([](TypeInfoChar& i) { i.FCodeChar = 0xF09C; }));
  EXPECT_TRUE(differe([](TypeInfoChar& i) { i.FTabulaString = u"\uF023"; }));
  // CreateFull left the reference at clNone, so 0 is a real change.
  EXPECT_TRUE(differe([](TypeInfoChar& i) { i.FontColor = 0; }));
  EXPECT_TRUE(differe([](TypeInfoChar& i) { i.PictoState = efsDisabled; }));
  EXPECT_TRUE(differe([](TypeInfoChar& i) { i.InfoSuperposition.Superposition = fsUnlock; }));
  EXPECT_TRUE(differe([](TypeInfoChar& i) { i.InfoSuperposition.SuperposVAlign = taAlignTop; }));
  EXPECT_TRUE(differe([](TypeInfoChar& i) { i.InfoSuperposition.SuperposText = u"!"; }));
  EXPECT_TRUE(differe([](TypeInfoChar& i) { i.InfoSuperposition.SuperposClr = fcRed; }));
  EXPECT_TRUE(differe([](TypeInfoChar& i) { i.InfoSuperposition.SuperposHorsCadre = hcACote; }));
}

}  // namespace
}  // namespace ql::test_QLTabulaFontCombinaisons
