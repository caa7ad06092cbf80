// What the product's applications ask the controller of its WS-Federation
// configurations: the federation metadata of one, through a callback.
#pragma once

#include "controller/servicesdistants/delegation/I_CallbackFederationMetadata.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IServiceWsFederationAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6C96F8F0-D340-4C7A-ACA2-3D9E402A897D}");

  virtual void GetFederationMetadata(const TGUID& AIdParametre, const IPtr<ICallbackFederationMetadata>& ACallback) = 0;
};
QL_SERVICE_INVOCABLE(IServiceWsFederationAsync, (GetFederationMetadata, "AIdParametre, ACallback"))

}  // namespace ql
