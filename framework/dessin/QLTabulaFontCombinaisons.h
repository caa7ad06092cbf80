// The description of one glyph of the icon font as drawn on screen
// (TypeInfoChar): its character or string of characters, colours, size
// ratio and state, and what is superposed on it (a second glyph or a text,
// a glyph covering the whole frame). Lists, buttons, menus and column
// headers name their pictograms with it; the glyph codes are those of
// QLTabulaFontCodes.h.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfo.h"
#include "framework/dessin/Type_AlignementVertical.h"
#include "framework/valeurs/CouleursSysteme.h"
#include "framework/valeurs/Type_Point.h"

namespace ql {

// The mark superposed on a main glyph.
QL_ENUMERATION(TypeTabulaFontSuperposition, fsNone, fsCheckNone, fsCheckPartial, fsCheckAll, fsDelete, fsLock,
               fsUnlock, fsAsterisk, fsQuestion, fsExclamation, fsExclamationRond, fsInformation, fsMail, fsPJ,
               fsIndividu, fsNet, fsPastille, fsNePasDeranger, fsCircle, fsAjouter, fsLien, fsEtoile, fsRepeat,
               fsRefresh, fsResizeV, fsResizeH, fsArrowLeft, fsArrowRight, fsArrowUp, fsArrowDown, fsConfig, fsVS,
               fsHeure, fsParam, fsAbsent, fsEntreprise, fsReply, fsEditer, fsLoupe, fsEleve, fsSablier,
               fsAlternance, fsPourCent, fsListe, fsCloche, fsLaurier, fsPremierSecours, fsSensInterdit,
               fsFicheTVide, fsFicheTPleine, fsMegaphone, fsJeuExterieur, fsBulleVide, fsDeploye, fsReploye,
               fsPartage, fsOeil)

QL_ENUMERATION(TypeTabulaFontColor, fcNone, fcRed, fcGreen, fcBlue, fcLightBlue, fcOrange, fcGrayed, fcWhite, fcBlack,
               fcBaseColor)

QL_ENUMERATION(TypeTabulaFillMode, fmRect, fmWideRect, fmEllipse, fmCircle, fmDetoure)

QL_ENUMERATION(TypeTabulaFontState, efsNormal, efsDisabled, efsDown)

// The glyph's size relative to its cell.
QL_ENUMERATION(TypeTabulaFontRatio, rGrand, rNormal, rMoyen, rPetit)

// How far a superposed mark may leave the main glyph's frame.
QL_ENUMERATION(TypeTabulaFontHorsCadre, hcNone, hcMoins1_3, hcMoins1_4, hcACote)

// A glyph covering the whole frame of the main one.
struct TypeFullFrameSuperpositionInfoChar {
  char16_t CodeChar = 0;
  TypeTabulaFontColor Color = fcNone;
  TypeTabulaFontRatio Ratio = rGrand;
  bool Detoure = false;  // outlined

  // Code 0, fcNone, rNormal, outlined.
  static TypeFullFrameSuperpositionInfoChar Empty();

  friend bool operator==(const TypeFullFrameSuperpositionInfoChar&,
                         const TypeFullFrameSuperpositionInfoChar&) = default;
};

struct TypeInfoSuperposition {
  TypeTabulaFontSuperposition Superposition = fsNone;
  TVerticalAlignment SuperposVAlign = taAlignTop;
  String SuperposText;  // a text superposed instead of a glyph
  TypeTabulaFontColor SuperposClr = fcNone;
  TypeTabulaFontHorsCadre SuperposHorsCadre = hcNone;

  friend bool operator==(const TypeInfoSuperposition&, const TypeInfoSuperposition&) = default;
};

// A superposed mark as the renderer resolved it.
struct TypeInfoSuperpositionInternalReserved {
  char16_t SuperposChar = 0;
  TColor SuperposTColor = 0;
  TypeTabulaFillMode FillMode = fmRect;
  TPoint Origin;
};

struct TypeInfoChar {
  char16_t FCodeChar = 0;  // 0: none
  String FTabulaString;    // several glyph characters drawn as one
  TypeTabulaFontRatio FRatio = rGrand;
  TypeInfoSuperposition InfoSuperposition;
  TColor FontColor = 0;  // clNone: the control's text colour
  TColor BkgColor = 0;
  TColor DetourageColor = 0;  // colour of the outline
  TypeTabulaFontState PictoState = efsNormal;
  bool DetourageForce = false;
  bool AvecRondBlancDessous = false;  // a white disc under the glyph
  TypeFullFrameSuperpositionInfoChar FullFrameSuperpositionInfo;
  String HintCommentaire;

  // A cleared description with that code, font colour, state and ratio, a
  // background without colour and no superposition.
  static TypeInfoChar CreateBasic(char16_t ACodeChar, TColor AColor, TypeTabulaFontState AState,
                                  TypeTabulaFontRatio ARatio);
  // CreateBasic with code 0 and rNormal, then the string when not empty.
  static TypeInfoChar CreateBaseString(const String& ATabulaString, TColor AColor, TypeTabulaFontState AState);
  // CreateBasic with no font colour and rNormal, then the superposed glyph,
  // its colour and alignment.
  static TypeInfoChar CreateFull(char16_t ACodeChar, TypeTabulaFontSuperposition ASuperposition,
                                 TVerticalAlignment ASupVAlign, TypeTabulaFontColor ASuperposColor,
                                 TypeTabulaFontState AState);
  // The same with a superposed text instead of a glyph.
  static TypeInfoChar CreateFullSupText(char16_t ACodeChar, const String& ASuperposText,
                                        TVerticalAlignment ASupVAlign, TypeTabulaFontColor ASuperposColor,
                                        TypeTabulaFontState AState);
  // CreateBasic with code 0, no colour, efsNormal, rNormal.
  static TypeInfoChar Empty();

  // Clears every field.
  void Reset() { *this = TypeInfoChar(); }
  // A code or a string is set.
  bool Initialized() const { return FCodeChar != 0 || !FTabulaString.empty(); }
  // The string when set, else the code's single character (empty for no
  // code).
  String CharsString() const;

  // Equal in code, superposition (mark, alignment, text, colour, frame
  // mode), string, font colour and state; the ratio, background, outline
  // fields and hint do not count.
  friend bool operator==(const TypeInfoChar& A, const TypeInfoChar& B);
};

}  // namespace ql
