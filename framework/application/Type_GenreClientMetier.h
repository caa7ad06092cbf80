// The kinds of business client a user connects with, and a profile's
// per-kind permission to connect.
#pragma once

#include <cstdint>

#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

QL_ENUMERATION(TypeGenreClientMetier, GCM_ZTB, GCM_VIESCOLAIRE)

// One Boolean per client kind: whether a profile's members may connect with it.
using TypeConnexionAutoriseeGenreClientMetier = TTableauIndexe<TypeGenreClientMetier, bool, GCM_VIESCOLAIRE>;

}  // namespace ql
