// The request kinds the dispatcher routes by: HEAD, POST, PUT and DELETE
// each have their own routes, every other verb those of GET.
#pragma once

#include <cstdint>

#include "framework/base/TypeInfo.h"

namespace ql {

QL_ENUMERATION(TypeGenreRequeteHttp, GRH_Get, GRH_Post, GRH_Put, GRH_Delete, GRH_Head)

}  // namespace ql
