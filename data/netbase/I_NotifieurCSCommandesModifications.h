// The notification through which the controller publishes the modification
// commands of a base to the connected programs that hold a copy of it: the
// serialized commands, and the proxies identifier of the program whose
// action made them.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct INotifieurCSCommandesModifications : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{CCBFE932-8EE8-4D2B-B508-1F3C99D3E8D7}");

  virtual void SurNotificationCommandes(const std::vector<uint8_t>& AFluxCommandes, const TGUID& AIdProxiesSource) = 0;
};
QL_SERVICE_INVOCABLE(INotifieurCSCommandesModifications, (SurNotificationCommandes, "AFluxCommandes, AIdProxiesSource"))

}  // namespace ql
