// The controller's service through which a program that holds a copy of a
// base tells it that the copy closes.
#pragma once

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IServiceSignalementNetBaseDistante : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{23991209-ED61-401E-BB83-F453BF088D3A}");

  virtual void SignalerFermeture() = 0;
};
QL_SERVICE_INVOCABLE(IServiceSignalementNetBaseDistante, (SignalerFermeture))

}  // namespace ql
