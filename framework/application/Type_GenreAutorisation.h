// The authorisation kind of a usage profile: what its members may do in the
// plannings they open (administer, change, change within limits, consult).
// The user base's profiles hold one; the rights of a session are derived
// from it.
#pragma once

#include <cstdint>

#include "framework/base/TypeInfo.h"

namespace ql {

QL_ENUMERATION(TypeGenreAutorisation, GA_Admin, GA_Modif, GA_ModifRestreinte, GA_Consult)

}  // namespace ql
