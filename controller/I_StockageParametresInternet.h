// The controller's internet settings (mail servers, proxies) and the mail-
// sending method built from them. Its operations come with the store itself.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IStockageParametresInternet : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{098B3FF9-4A11-4265-9B95-3D572B26FB13}");
};

}  // namespace ql
