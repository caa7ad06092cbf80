// The controller's messaging profiles (the mail servers its users send
// through). Its operations come with the profiles themselves.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IGestionProfilsMessagerie : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A5AE9BC9-EDFA-4B1D-BD77-C92E4F4F1A40}");
};

}  // namespace ql
