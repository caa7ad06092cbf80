// Test helper: the serving side of a remote contract's test. A service
// offering I to every kind of client, whose test implementation writes what
// each call receives into the test's record (ARecus), reached by a client
// over the in-process connection (tests/comm/interlocuteurs/ClientBoucleLocale.h).
//
//   struct TRecus { uint32_t Numero = 0; };
//   class TServiceX : public TServiceRecepteurDeTest<IServiceX, TRecus> {
//     using TServiceRecepteurDeTest::TServiceRecepteurDeTest;
//     void Supprimer(uint32_t ANumero) override { Recus.Numero = ANumero; }
//   };
//   TRecus recus;
//   test::TClientBoucleLocale client(0x4);
//   CreerService<TServiceX>(&client.Services, &recus);
//   client.Service<IServiceX>()->Supprimer(3);   // recus.Numero == 3
#pragma once

#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"

namespace ql::test {

template <class I, class TRecus>
class TServiceRecepteurDeTest : public TImplemente<TServiceInvocable, I> {
 public:
  TServiceRecepteurDeTest(TListeProxiesServicesInvocables* AListe, TRecus* ARecus)
      : TImplemente<TServiceInvocable, I>(AListe), Recus(*ARecus) {}

 protected:
  void DeclarerProxies() override {
    this->DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<I>(), kTousTypesClients, false));
  }

  TRecus& Recus;
};

}  // namespace ql::test
