// What a client-server table offers through its interface: its persistence
// delegate.
#pragma once

#include "data/tables/I_PersistanceXi.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IXiClientServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8B3D185D-0F58-441A-9DE7-B2678E1BE4DB}");

  // The delegate, or none.
  virtual IPtr<IPersistanceXi> GetPersistance() = 0;
  // Sets the delegate, or clears it with none: then changes act on memory
  // alone.
  virtual void SetPersistance(IPtr<IPersistanceXi> APersistance) = 0;
};

}  // namespace ql
