// The platforms of the programs and of their update packages.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfo.h"

namespace ql {

QL_ENUMERATION(TypePlateforme, win32, win64, osx64)

// "32bit" for win32, "64bit" for win64 and osx64.
String LibellePlateforme(TypePlateforme APlateforme);

}  // namespace ql
