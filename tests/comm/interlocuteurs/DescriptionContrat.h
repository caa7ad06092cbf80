// The description of a remote contract as a client receives it, compared
// with a golden fixture: identifier, operations in slot order, parameter
// lists, modes and serializers are the protocol, so a change to any of them
// shows up as a fixture difference.
//
//   TListeProxiesServicesInvocables services;
//   CreerService<TServiceGestionProxies>(&services, nullptr);
//   CreerService<TMonServiceDeTest>(&services);
//   VerifierDescriptionContrat(services, IServiceX::IID, "contrats/ServiceX.bin");
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "framework/base/Flux.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "tests/commun/FixtureDoree.h"

namespace ql::test {

// The description of service AIID as a client of kind ATypeClient receives
// it from the proxy-management service of AServices (which holds it and a
// service offering AIID): the proxies loaded over the in-process
// connection, the received description written again in its binary form.
// Empty when the service is not offered to that kind of client.
inline std::vector<uint8_t> DescriptionRecue(TListeProxiesServicesInvocables& AServices, const TGUID& AIID,
                                             uint32_t ATypeClient = 0x7FFFFFFFu) {
  IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(ATypeClient, &AServices);
  TListeProxiesServicesInvocables proxies;
  (void)ChargerProxiesDistants(proxies, connexion->GetInvocateur());
  std::vector<uint8_t> octets;
  if (proxies.ProxyRecense(AIID)) {
    IPtr<IAvecInfoServiceInvocable> proxy = Interroger<IAvecInfoServiceInvocable>(proxies.GetProxy(AIID));
    if (proxy && proxy->GetInfoService()) {
      TBytesStream flux;
      {
        IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
        TFSTout::Classe()->Serialiser(IPtr<IInterface>(proxy->GetInfoService()), *ecrivain);
      }
      octets = flux.Bytes();
    }
  }
  proxies.Vider();
  return octets;
}

// The received description of AIID against tests/fixtures/ARelatif.
inline void VerifierDescriptionContrat(TListeProxiesServicesInvocables& AServices, const TGUID& AIID,
                                       const std::filesystem::path& ARelatif, uint32_t ATypeClient = 0x7FFFFFFFu) {
  const std::vector<uint8_t> octets = DescriptionRecue(AServices, AIID, ATypeClient);
  ASSERT_FALSE(octets.empty()) << "service not offered: " << ARelatif;
  ComparerFixtureDoree(ARelatif, octets);
}

}  // namespace ql::test
