// The Xi table behind a list's data interface, for generic tools that show
// any list's table.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

class TCustomXi;

struct IGetCustomXi : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2DF82A22-A2F4-48CC-B970-E753C431CCCA}");

  // Nil while no table is assigned.
  virtual TCustomXi* GetCustomXi() = 0;
};

}  // namespace ql
