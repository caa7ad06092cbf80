/*
 * Checks how one process obtains the service proxies of another, using a loopback connection in
 * place of a real channel. The list on the serving side holds the proxy-management service and an
 * ordinary public service. The first test asks for the proxies by client kind and compares the
 * GUIDs received; the second loads them into a second list and calls the public service through
 * it.
 */
#include "comm/ImplServiceGestionProxies.h"

#include <gtest/gtest.h>

#include "comm/InvocateurBoucleLocale.h"
#include "framework/invocation/InfoServiceInvocableAuto.h"

namespace ql {
namespace {

struct IServicePublic : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2E9C71B4-58A0-4F3D-96C2-A1B7E04D5F86}");
  virtual int32_t Valeur() = 0;
};
QL_SERVICE_INVOCABLE(IServicePublic, (Valeur))

class TServicePublic : public TImplemente<TServiceInvocable, IServicePublic> {
 public:
  using TImplemente::TImplemente;
  int32_t Valeur() override { return 12; }

 protected:
  // Open to every client kind, so in the first test only the management service's own proxy
  // depends on bit 31.
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServicePublic>(), kTousTypesClients, false));
  }
};

TEST(ServiceGestionProxies, ItsOwnProxyGoesOnlyToAKindWithBit31) {
  TListeProxiesServicesInvocables services;
  CreerService<TServiceGestionProxies>(&services, nullptr);
  CreerService<TServicePublic>(&services);
  IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(0x4, &services);
  IPtr<TProxyGeneriqueServiceInvocable> proxy = CreerProxyServiceGestionProxies();
  // The proxy is made without a service behind it; this invoker sends its calls over the
  // connection.
  proxy->SetInvocateur(connexion->GetInvocateur());
  EXPECT_EQ(proxy->GetInfoService()->GetAutorisationsSpeciales(), 0x8100u);
  EXPECT_EQ(proxy->GetTypesClients(), 0x80000000u);
  IPtr<IServiceGestionProxies> gestionProxies = Interroger<IServiceGestionProxies>(IPtr<IProxyServiceInvocable>(proxy));
  ASSERT_TRUE(gestionProxies);

  const struct {
    uint32_t TypeClient;
    std::vector<TGUID> Attendus;
  } cas[] = {
      {0x4, {IServicePublic::IID}},
      {0x80000004u, {IServiceGestionProxies::IID, IServicePublic::IID}},
      {0, {}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.TypeClient);
    TypeTableauProxies proxies{nullptr};
    TypeTableauProxies notifications{nullptr};
    IPtr<IGestionDonneesAnnexes> gestion;
    // The kind passed here selects the proxies, not the 0x4 of the connection. 0x80000004 shares
    // bit 31 with the mask 0x80000000, so both proxies come back; 0x4 gets the public one alone,
    // and 0 shares no bit with either mask.
    gestionProxies->RecupererProxies(c.TypeClient, proxies, gestion, notifications);
    std::vector<TGUID> recus;
    for (const auto& recu : proxies) recus.push_back(recu->GetGuidService());
    // The order counts too: the management proxy comes before the public one.
    EXPECT_EQ(recus, c.Attendus);
    EXPECT_TRUE(notifications.empty());
    EXPECT_FALSE(gestion);
  }
}

TEST(ServiceGestionProxies, LoadedProxiesCallThroughTheConnection) {
  TListeProxiesServicesInvocables services;
  CreerService<TServiceGestionProxies>(&services, nullptr);
  CreerService<TServicePublic>(&services);
  IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(0x4, &services);
  TListeProxiesServicesInvocables proxies;
  EXPECT_FALSE(ChargerProxiesDistants(proxies, connexion->GetInvocateur()));
  ASSERT_TRUE(proxies.ProxyRecense(IServicePublic::IID));
  // With an invoker and no local service, the call below has to cross the connection to reach the
  // object that answers 12.
  EXPECT_TRUE(proxies.GetProxy(IServicePublic::IID)->GetInvocateur());
  EXPECT_FALSE(proxies.GetProxy(IServicePublic::IID)->GetService());
  EXPECT_EQ(proxies.GetService<IServicePublic>()->Valeur(), 12);
  proxies.Vider();
}

}  // namespace
}  // namespace ql
