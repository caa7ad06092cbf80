// The download address of the program's versions, for the SOAP services. Its
// operations come with the auxiliary itself.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IAuxSWUrlTelechargement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{03E34D39-5C5F-4FFD-A9E0-361F9DD95D54}");
};

}  // namespace ql
