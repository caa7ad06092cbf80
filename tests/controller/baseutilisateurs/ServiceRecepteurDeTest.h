// Test helper: the serving side of a remote contract's test and the client
// that reaches it. TServiceRecepteurDeTest offers I to every kind of client;
// its test implementation writes what each call receives into the test's
// record. TBancContratsDeTest serves such services to a client over the
// in-process connection (tests/comm/interlocuteurs/ClientBoucleLocale.h) and
// checks the descriptions the client receives against their golden fixtures.
//
//   struct TRecus { uint32_t Numero = 0; };
//   class TServiceX : public test::TServiceRecepteurDeTest<IServiceX, TRecus> {
//     using TServiceRecepteurDeTest::TServiceRecepteurDeTest;
//     void Supprimer(uint32_t ANumero) override { Recus.Numero = ANumero; }
//   };
//   test::TBancContratsDeTest<TRecus, TServiceX> banc;
//   banc.VerifierDescriptions<IServiceX>();          // tests/fixtures/contrats/IServiceX.bin
//   banc.Distant<IServiceX>()->Supprimer(3);         // banc.Recus.Numero == 3
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "tests/comm/interlocuteurs/ClientBoucleLocale.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"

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

// The services TServices, each made with the list and &Recus, served to a
// client of kind 0x4.
template <class TRecus, class... TServices>
struct TBancContratsDeTest {
  static constexpr uint32_t kTypeClient = 0x4;

  TBancContratsDeTest() { (CreerService<TServices>(&Client.Services, &Recus), ...); }

  // The client's interface of I (a failure when it is not offered).
  template <class I>
  IPtr<I> Distant() {
    const IPtr<I> service = Client.Service<I>();
    EXPECT_TRUE(service);
    return service;
  }
  // The description of each contract as the client receives it, against
  // tests/fixtures/contrats/<interface>.bin.
  template <class... I>
  void VerifierDescriptions() {
    (VerifierDescription(I::IID, DeclarationService<I>().Nom), ...);
  }

  TRecus Recus;  // outlives the services the client's list holds
  TClientBoucleLocale Client{kTypeClient};

 private:
  void VerifierDescription(const TGUID& AIID, std::string_view ANom) {
    const std::string fixture = "contrats/" + std::string(ANom) + ".bin";
    SCOPED_TRACE(fixture);
    VerifierDescriptionContrat(Client.Services, AIID, fixture, kTypeClient);
  }
};

}  // namespace ql::test
