// The kind of proxy configuration the HTTP clients follow.
#pragma once

#include "framework/base/TypeInfo.h"

namespace ql {

// gcpConfigSysteme: the machine's default proxy configuration; gcpConfigQuorlane:
// the proxies of the program's own HTTP client settings; gcpUrlConfig: a proxy
// auto-configuration script at a URL; gcpWpad: automatic discovery.
QL_ENUMERATION(TypeGenreConfigProxyClientsHttp, gcpConfigSysteme, gcpConfigQuorlane, gcpUrlConfig, gcpWpad)

}  // namespace ql
