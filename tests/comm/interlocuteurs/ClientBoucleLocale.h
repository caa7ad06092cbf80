// Test helper: a client of services served in a list, over the in-process
// connection, with the proxy-management service the client loads its
// proxies through. Declared before the services it reaches, so that the
// served list outlives the client's proxies.
//
//   TClientBoucleLocale client(0x4);
//   CreerService<TMonService>(&client.Services);
//   IPtr<IMonService> distant = client.Service<IMonService>();
#pragma once

#include <cstdint>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"

namespace ql::test {

class TClientBoucleLocale {
 public:
  explicit TClientBoucleLocale(uint32_t ATypeClient) : FTypeClient(ATypeClient) {
    CreerService<TServiceGestionProxies>(&Services, IPtr<IGestionDonneesAnnexes>());
  }
  ~TClientBoucleLocale() { Proxies.Vider(); }

  // Connects once (with the services served by then) and answers the
  // client's interface of I; nil when I is not offered to its kind.
  template <class I>
  IPtr<I> Service() {
    if (!FConnexion) {
      FConnexion = Creer<TConnexionBoucleLocale>(FTypeClient, &Services);
      FConnexion->ChargerProxies(Proxies);
    }
    return Proxies.GetService<I>();
  }

  TListeProxiesServicesInvocables Services;  // the serving side's
  TListeProxiesServicesInvocables Proxies;   // the client's

 private:
  uint32_t FTypeClient;
  IPtr<TConnexionBoucleLocale> FConnexion;
};

}  // namespace ql::test
