// The proxy-management service: the first call of every client on a
// connection, which tells it the services it may use.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/invocation/I_GestionDonneesAnnexes.h"
#include "framework/invocation/services/I_ProxyServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

using TypeTableauProxies = std::vector<IPtr<IProxyServiceInvocable>>;

struct IServiceGestionProxies : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0EC02013-FAA4-4916-BCD2-556B43D6F34E}");

  // The serving side's proxies offered to ATypeDeClient, its annex-data
  // manager and the proxies of its notifications.
  virtual void RecupererProxies(uint32_t ATypeDeClient, TypeTableauProxies& ATableauProxies,
                                IPtr<IGestionDonneesAnnexes>& AGestion, TypeTableauProxies& ATableauProxiesNotif) = 0;
};
QL_SERVICE_INVOCABLE(IServiceGestionProxies,
                     (RecupererProxies, "ATypeDeClient, out ATableauProxies, out AGestion, out ATableauProxiesNotif"))
// Asked by every client before it logs in, to load its proxies: open.
QL_DROITS_SERVICE_INVOCABLE(IServiceGestionProxies, (RecupererProxies, kDroitLibre))

}  // namespace ql
