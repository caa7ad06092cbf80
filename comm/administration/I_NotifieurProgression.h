// The progress notifier of a server: who shows progress windows on its
// administration consoles finds it here. Only named here: its operation
// comes with its implementation.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct INotifieurProgression : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{EA26223E-1959-49F9-BDAF-A66BE669D237}");
};

}  // namespace ql
