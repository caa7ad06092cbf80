// Told by the controller once it has built the stream of a base, so that the
// console drops the notifications the stream already contains.
#pragma once

#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ICallbackFinFabricationFlux : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{39E23D1A-CB80-4114-A944-4D86A67AE2D3}");

  virtual void SurFinTraitementServeur() = 0;
};
QL_SERVICE_INVOCABLE(ICallbackFinFabricationFlux, (SurFinTraitementServeur))

}  // namespace ql
