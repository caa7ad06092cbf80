// Value types with which the skinned controls describe what to draw: the
// colours of a control, a simple shape with a label, the last drawn state of
// a check box, and the parity helpers that centre one-pixel lines.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfo.h"
#include "framework/valeurs/CouleursSysteme.h"

namespace ql {

struct TCtrlColors {
  TColor FFontColor = 0;
  TColor FClientColor = 0;
  TColor FBorderColor = 0;
  TColor FBackgroundColor = 0;

  static TCtrlColors CreateMulti(TColor AFontColor, TColor AClientColor, TColor ABorderColor, TColor ABkgClr);
  // Font, client and border in AColor, the background in ABkgClr.
  static TCtrlColors CreateOne(TColor AColor, TColor ABkgClr);

  friend bool operator==(const TCtrlColors&, const TCtrlColors&) = default;
};

QL_ENUMERATION(TypeCharShape, csInvalid, csRect, csFixedRect, csRoundRect, csLosange, csCircle, csTriangle, csFicheT,
               csPentagon, csHexagon, csOctogon)

// The outline of a shape: thin, thick or none.
QL_ENUMERATION(TypePerimetre, pFin, pEpais, pSans)

struct TShapeInfos {
  TypeCharShape FShape = csInvalid;
  TypePerimetre FPerimetre = pFin;
  String FText;
  String FHint;
  TCtrlColors Colors;

  // Every field set from the arguments (nothing kept from before).
  static TShapeInfos CreateFull(TypeCharShape AShape, const String& AText, const TCtrlColors& ACtrlColors,
                                const String& AHint, TypePerimetre APerimetre);
  // A shape is described (not csInvalid).
  bool Initialized() const { return FShape != csInvalid; }
  // Clears every field: no shape.
  void Reset() { *this = TShapeInfos(); }
};

// The last drawn state of a check box: six one-byte flags, compared all
// together to tell whether it must be drawn again.
struct TypeEtatDessinCaseACocher {
  bool Coche = false;
  bool Grise = false;  // the indeterminate (third) state
  bool Actif = false;
  bool Survole = false;
  bool Radio = false;
  bool Focus = false;

  friend bool operator==(const TypeEtatDessinCaseACocher&, const TypeEtatDessinCaseACocher&) = default;
};

constexpr bool EstImpair(int32_t AValeur) { return (AValeur & 1) != 0; }
constexpr bool EstPair(int32_t AValeur) { return (AValeur & 1) == 0; }
// The value when it is odd (even), else the value plus one when AVersLeHaut,
// minus one otherwise (the other way at either end of the 32-bit range,
// where that step would overflow).
int32_t RendreImpair(int32_t AValeur, bool AVersLeHaut);
int32_t RendrePair(int32_t AValeur, bool AVersLeHaut);

}  // namespace ql
