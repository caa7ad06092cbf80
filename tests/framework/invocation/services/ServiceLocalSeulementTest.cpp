/*
 * Follows one service built on TServiceLocalSeulement from creation to release. The list must know
 * it by its first interface only, offer it to local clients alone and refuse an invocation by
 * method number. A dependency that sets a flag when destroyed shows that the service holds what it
 * received until it goes itself.
 */
#include "framework/invocation/services/ServiceLocalSeulement.h"

#include <gtest/gtest.h>

#include "framework/base/Exception.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"

namespace ql::test_ServiceLocalSeulement {
namespace {

struct IServiceAttendu : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0F4E2B91-6C3D-4A57-8E19-B2D7C5A03F68}");
};

// Listed second by the service: reachable by Supports on the object, but not registered under its
// own GUID.
struct IServiceConfigurable : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A7C1093E-54B2-4F8D-9D6A-1E3F8B27C405}");
};

// A dependency that tells the test when it goes.
struct IDependance : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5B2D8E47-0A91-4C3F-B6E5-93D1F07A2C18}");
};
class TDependance : public TImplemente<TObjetInterfacable, IDependance> {
 public:
  explicit TDependance(bool* ALiberee) : TImplemente(true), FLiberee(ALiberee) {}

 protected:
  ~TDependance() override { *FLiberee = true; }

 private:
  bool* FLiberee;
};

// TDependancesService gives the types of the extra creation arguments, in order. Of the interfaces
// after it, the first gets the proxy.
class TServiceAttendu
    : public TServiceLocalSeulement<TDependancesService<IPtr<IDependance>, int32_t>, IServiceAttendu,
                                    IServiceConfigurable> {
  QL_CLASSE(TServiceAttendu, TServiceInvocableAvecSession)

 public:
  using TServiceLocalSeulement::TServiceLocalSeulement;
};

TEST(ServiceLocalSeulement, IsOfferedToLocalClientsOnlyRefusesRemoteCallsAndKeepsItsDependencies) {
  bool liberee = false;  // outlives the list, whose proxy may free the service last
  TListeProxiesServicesInvocables liste;
  IPtr<IDependance> dependance(Creer<TDependance>(&liberee));
  // After the list and a nil session provider, the remaining arguments match the declared
  // dependencies: dependance for the IPtr, 7 for the int32_t.
  IPtr<TServiceAttendu> service = CreerService<TServiceAttendu>(&liste, nullptr, dependance, 7);
  // Gives up the test's own reference, so that only the service's can keep the object alive.
  dependance = nullptr;
  EXPECT_FALSE(liberee) << "the service holds what it was created with";

  // One local proxy, on the served interface; the further one is answered.
  ASSERT_TRUE(liste.ProxyRecense(IServiceAttendu::IID));
  EXPECT_FALSE(liste.ProxyRecense(IServiceConfigurable::IID));
  EXPECT_TRUE(liste.ServiceOffertA(IServiceAttendu::IID, 0x80000000u));
  // The mask keeps the client types of kTousTypesClients except the local bit tested just above.
  EXPECT_FALSE(liste.ServiceOffertA(IServiceAttendu::IID, kTousTypesClients & ~0x80000000u));
  EXPECT_TRUE(Supports<IServiceConfigurable>(liste.GetServiceDeGuid(IServiceAttendu::IID)));
  std::vector<uint8_t> reponse;
  EXPECT_THROW(liste.GetProxy(IServiceAttendu::IID)->Invoquer(reponse, 3, nullptr, {}, 0, nullptr), Exception);

  // The proxy holds the service too, so it must be withdrawn first; clearing the variable alone
  // would not free the service or its dependency.
  service->RetirerProxies();
  service = nullptr;
  EXPECT_TRUE(liberee) << "its dependencies go with the service";
}

}  // namespace
}  // namespace ql::test_ServiceLocalSeulement
