// A marker that the communication layers test on an exception they catch:
// an object that answers it requires the server, or the client, to stop
// communicating.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IArretCommunicationNecessaire : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7C1B6E0A-3D52-4F8B-9A41-2E6D0C58B913}");
};

}  // namespace ql
