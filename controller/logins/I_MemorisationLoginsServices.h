// The logins the controller's services keep for their automatic logins. Its
// operations come with the memory itself.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IMemorisationLoginsServices : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2B46EB2F-17D2-44F4-B672-27E9D0AF279D}");
};

}  // namespace ql
