#include "framework/dessin/QLDrawTypes.h"

#include <limits>

namespace ql {

TCtrlColors TCtrlColors::CreateMulti(TColor AFontColor, TColor AClientColor, TColor ABorderColor, TColor ABkgClr) {
  return TCtrlColors{AFontColor, AClientColor, ABorderColor, ABkgClr};
}

TCtrlColors TCtrlColors::CreateOne(TColor AColor, TColor ABkgClr) {
  return CreateMulti(AColor, AColor, AColor, ABkgClr);
}

TShapeInfos TShapeInfos::CreateFull(TypeCharShape AShape, const String& AText, const TCtrlColors& ACtrlColors,
                                    const String& AHint, TypePerimetre APerimetre) {
  TShapeInfos infos;
  infos.FShape = AShape;
  infos.FPerimetre = APerimetre;
  infos.FText = AText;
  infos.FHint = AHint;
  infos.Colors = ACtrlColors;
  return infos;
}

namespace {

// AValeur moved by one towards the other parity: up when AVersLeHaut, else
// down; at either end of the range, where that step would overflow, the
// other way.
int32_t PasVersAutreParite(int32_t AValeur, bool AVersLeHaut) {
  if (AValeur == std::numeric_limits<int32_t>::max()) return AValeur - 1;
  if (AValeur == std::numeric_limits<int32_t>::min()) return AValeur + 1;
  return AVersLeHaut ? AValeur + 1 : AValeur - 1;
}

}  // namespace

int32_t RendreImpair(int32_t AValeur, bool AVersLeHaut) {
  return EstImpair(AValeur) ? AValeur : PasVersAutreParite(AValeur, AVersLeHaut);
}

int32_t RendrePair(int32_t AValeur, bool AVersLeHaut) {
  return EstPair(AValeur) ? AValeur : PasVersAutreParite(AValeur, AVersLeHaut);
}

}  // namespace ql
