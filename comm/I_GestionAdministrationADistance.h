// The remote-administration manager of a server: the consoles' invokers and
// the notification declarations made for each. Only named here: its
// operations come with its implementation.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IGestionAdministrationADistance : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4CC6855B-ACCD-4589-98D3-5BFC1D32216C}");
};

}  // namespace ql
