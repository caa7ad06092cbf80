// The kinds of requests the web layer's dispatcher routes, each with its
// own links, filters and default handler.
#pragma once

#include "framework/base/TypeInfo.h"

namespace ql {

QL_ENUMERATION(TypeGenreRequeteHttp, GRH_Get, GRH_Post, GRH_Put, GRH_Delete, GRH_Head)

}  // namespace ql
