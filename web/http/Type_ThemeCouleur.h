// The colour themes of the web client's pages.
#pragma once

#include <cstdint>

#include "framework/base/TypeInfo.h"

namespace ql {

QL_ENUMERATION(TypeThemeCouleur, Bordeaux, Jaune, Bleu, Turquoise, Vert, Violet)

}  // namespace ql
