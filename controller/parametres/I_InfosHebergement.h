// The hosting information of the controller (its publications and their
// thresholds), told to the connected applications. Its operations come with
// the information itself.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IInfosHebergement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{63816424-33AA-483A-A00E-8C2F6BE7641A}");
};

}  // namespace ql
