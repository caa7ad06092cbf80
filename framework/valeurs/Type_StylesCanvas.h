// The brush and pen styles of the drawing canvas, in the class library's
// order: what a drawn value or shape asks of the brush that fills it and of
// the pen that outlines it.
#pragma once

#include "framework/base/TypeInfo.h"

namespace ql {

// bsSolid fills; bsClear leaves what lies under; the others hatch.
QL_ENUMERATION(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
               bsDiagCross)

// psClear draws nothing; psInsideFrame keeps a wide pen inside the outlined
// shape.
QL_ENUMERATION(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle,
               psAlternate)

}  // namespace ql
