// The diagnostic trace of the HTTP client configuration (proxy discovery,
// tests, proxy credentials): a TTraceSimple registered under
// kNomTraceClientsHttp, when there is one, receives the lines at level 1.
// No line holds a token, a secret or a password.
#pragma once

#include "framework/base/Chaine.h"

namespace ql {

inline constexpr char16_t kNomTraceClientsHttp[] = u"ClientsHttp";

void TracerClientsHttp(StringView ALigne);

}  // namespace ql
