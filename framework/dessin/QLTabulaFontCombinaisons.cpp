/*
 * Builds glyph descriptions in layers: the TypeInfoChar factories all come down to CreateBasic,
 * then set the few fields that set them apart. Whatever they leave alone keeps the default written
 * in the struct.
 */
#include "framework/dessin/QLTabulaFontCombinaisons.h"

namespace ql {

TypeFullFrameSuperpositionInfoChar TypeFullFrameSuperpositionInfoChar::Empty() {
  return TypeFullFrameSuperpositionInfoChar{0, fcNone, rNormal, true};
}

TypeInfoChar TypeInfoChar::CreateBasic(char16_t ACodeChar, TColor AColor, TypeTabulaFontState AState,
                                       TypeTabulaFontRatio ARatio) {
  // The full-frame part therefore keeps its member defaults, rGrand and not outlined, which differ
  // from TypeFullFrameSuperpositionInfoChar::Empty().
  TypeInfoChar info;
  info.FCodeChar = ACodeChar;
  info.FontColor = AColor;
  info.PictoState = AState;
  info.FRatio = ARatio;
  info.BkgColor = clNone;
  return info;
}

TypeInfoChar TypeInfoChar::CreateBaseString(const String& ATabulaString, TColor AColor, TypeTabulaFontState AState) {
  TypeInfoChar info = CreateBasic(0, AColor, AState, rNormal);
  // With an empty string neither code nor text is set, and Initialized() answers false.
  if (!ATabulaString.empty()) info.FTabulaString = ATabulaString;
  return info;
}

TypeInfoChar TypeInfoChar::CreateFull(char16_t ACodeChar, TypeTabulaFontSuperposition ASuperposition,
                                      TVerticalAlignment ASupVAlign, TypeTabulaFontColor ASuperposColor,
                                      TypeTabulaFontState AState) {
  TypeInfoChar info = CreateBasic(ACodeChar, clNone, AState, rNormal);
  info.InfoSuperposition.Superposition = ASuperposition;
  info.InfoSuperposition.SuperposClr = ASuperposColor;
  info.InfoSuperposition.SuperposVAlign = ASupVAlign;
  return info;
}

TypeInfoChar TypeInfoChar::CreateFullSupText(char16_t ACodeChar, const String& ASuperposText,
                                             TVerticalAlignment ASupVAlign, TypeTabulaFontColor ASuperposColor,
                                             TypeTabulaFontState AState) {
  // fsNone leaves the text as the only mark; the alignment and colour passed here apply to it.
  TypeInfoChar info = CreateFull(ACodeChar, fsNone, ASupVAlign, ASuperposColor, AState);
  info.InfoSuperposition.SuperposText = ASuperposText;
  return info;
}

// Differs from Reset(), which leaves rGrand and colours of 0.
TypeInfoChar TypeInfoChar::Empty() { return CreateBasic(0, clNone, efsNormal, rNormal); }

String TypeInfoChar::CharsString() const {
  // The string wins when both are set, and the code is then ignored.
  if (!FTabulaString.empty()) return FTabulaString;
  if (FCodeChar == 0) return String();
  return String(1, FCodeChar);
}

bool operator==(const TypeInfoChar& A, const TypeInfoChar& B) {
  // A field added to TypeInfoChar counts only once listed here, whereas one added to
  // TypeInfoSuperposition counts at once through its defaulted comparison. Code and string are
  // compared separately, so two descriptions with the same CharsString() can still differ.
  return A.FCodeChar == B.FCodeChar && A.InfoSuperposition == B.InfoSuperposition &&
         A.FTabulaString == B.FTabulaString && A.FontColor == B.FontColor && A.PictoState == B.PictoState;
}

}  // namespace ql
