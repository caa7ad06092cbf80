// The configuration service of the HTTP clients (proxies, TLS versions). Only
// named here: its operations come with its implementation.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IConfigClientsHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7DC48AC8-F37E-4533-8D3D-9B9BC282A250}");
};

}  // namespace ql
