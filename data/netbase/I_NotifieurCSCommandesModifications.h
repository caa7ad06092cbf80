// The notification through which the controller publishes the modification
// commands of a base to the connected programs that hold a copy of it: the
// serialized commands, and the proxies identifier of the program whose
// action made them. The commands are shared bytes, so that the multicast
// and the proxies standing for the programs pass one block along instead of
// copying it at each step; on the wire a dynamic array of bytes.
#pragma once

#include "framework/invocation/serialiseurs/OctetsPartages.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct INotifieurCSCommandesModifications : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{CCBFE932-8EE8-4D2B-B508-1F3C99D3E8D7}");

  virtual void SurNotificationCommandes(const TOctetsPartages& AFluxCommandes, const TGUID& AIdProxiesSource) = 0;
};
QL_SERVICE_INVOCABLE(INotifieurCSCommandesModifications, (SurNotificationCommandes, "AFluxCommandes, AIdProxiesSource"))

}  // namespace ql
