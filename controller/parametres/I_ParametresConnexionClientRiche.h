// How the heavy clients reach the controller from outside (designation,
// external address and port). Its operations come with the settings.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IParametresConnexionClientRiche : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6444EEBE-6E61-47AF-A799-22819BD0F35C}");
};

}  // namespace ql
