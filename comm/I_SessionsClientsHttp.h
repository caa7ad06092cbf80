// The HTTP client sessions of the program, shared by the components that
// send requests of their own (error reports among them). Only named for now:
// the sessions are handed unchanged to whoever sends.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct ISessionsClientsHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{F6408B72-F2B0-4FA9-81D9-D16A9358853A}");
};

}  // namespace ql
