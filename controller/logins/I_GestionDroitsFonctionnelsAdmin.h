// The functional rights of the controller's administrators. Its operations
// come with the rights themselves.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IGestionDroitsFonctionnelsAdmin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{FB77535F-0B01-4815-B469-C88E827687C4}");
};

}  // namespace ql
