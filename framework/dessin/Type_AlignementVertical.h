// Where a thing sits vertically in its box: at the top, at the bottom or
// centred.
#pragma once

#include <cstdint>

#include "framework/base/TypeInfo.h"

namespace ql {

QL_ENUMERATION(TVerticalAlignment, taAlignTop, taAlignBottom, taVerticalCenter)

}  // namespace ql
