// How marks are rounded: not at all, up to the next tenth, quarter, half or
// whole point, or to the nearest one.
#pragma once

#include "framework/base/TypeInfo.h"

namespace ql {

QL_ENUMERATION(TypeArrondi, PasDArrondi, DixiemePointSuperieur, QuartPointSuperieur, DemiPointSuperieur,
               PointSuperieur, DixiemePointLePlusProche, QuartPointLePlusProche, DemiPointLePlusProche,
               PointLePlusProche)

}  // namespace ql
