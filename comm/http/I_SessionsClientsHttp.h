// The HTTP client sessions of the program, shared by the components that
// send requests of their own (error reports among them): the configuration
// of the HTTP clients with the sessions' operations, which come with their
// implementation. For now the sessions are handed unchanged to whoever sends.
#pragma once

#include "comm/http/I_ConfigClientsHttp.h"

namespace ql {

struct ISessionsClientsHttp : virtual IConfigClientsHttp {
  static constexpr TGUID IID = QL_GUID("{F830481E-3747-4FB2-AA63-615146DAA1E2}");
};

}  // namespace ql
