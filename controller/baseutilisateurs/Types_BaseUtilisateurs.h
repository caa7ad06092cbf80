// Enumerations of the user base's server tables.
#pragma once

#include <cstdint>

#include "framework/base/TypeInfo.h"

namespace ql {

// Stopped, launched (the process runs) or in service; a state is "at least"
// another by this order.
QL_ENUMERATION(TypeEtatServeur, ES_Arrete, ES_Lance, ES_EnService)

// The kinds of secondary servers attached to a data server.
QL_ENUMERATION(TypeGenreServeurSecondaire, GSS_ServeurHttp, GSS_ServeurServiceWeb, GSS_Relais,
               GSS_ClientEchangeData)

}  // namespace ql
