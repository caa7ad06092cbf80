// The blocking of a login identifier after repeated failed logins. Its
// operations come with the blocking itself.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IBlacklistageParLogin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{89E5AAE4-605E-4865-B214-80D8FEFE46B5}");
};

}  // namespace ql
