/*
 * Subtracts two points coordinate by coordinate, leaving both operands unchanged.
 */
#include "framework/graphique/Point2D.h"

namespace ql {

TPoint2D TPoint2D::Moins(const TPoint2D& APoint) const { return {X() - APoint.X(), Y() - APoint.Y()}; }

}  // namespace ql
