// The monitoring information of an application, and of a server (which also
// lists its notification proxies). Only named here: their operations come
// with their implementations.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IInfosSurveillanceApplicatif : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2F3E2090-A008-4D82-AAEA-11993D8A85D4}");
};

struct IInfosSurveillanceServeur : virtual IInfosSurveillanceApplicatif {
  static constexpr TGUID IID = QL_GUID("{E9586EF9-4EA6-4EDA-9EFF-C394016AFF3F}");
};

}  // namespace ql
