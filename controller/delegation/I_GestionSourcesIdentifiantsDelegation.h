// What the delegation manager tells of each configuration it creates (its
// name and identifier source). Its operation comes with the configurations.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IGestionSourcesIdentifiantsDelegation : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4C801B88-EE10-461A-986A-FA03991E7A6C}");
};

}  // namespace ql
