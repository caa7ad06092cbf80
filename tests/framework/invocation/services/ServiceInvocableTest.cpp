#include "framework/invocation/services/ServiceInvocable.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/invocation/services/ProxyServiceInvocable.h"

namespace ql::test_ServiceInvocable {
namespace {

struct IServiceCompteur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6D3A1F52-9B0E-4C87-A2D4-5E81F0B7C396}");
  virtual int32_t Incrementer() = 0;
};

struct IServiceNom : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B81C4E07-2A6F-4D93-9E15-73C0A8D2F461}");
  virtual String Nom() = 0;
};

// A service of two interfaces, each behind a local proxy. It tells the test
// when it goes; it can be made to fail after its first proxy.
class TServiceEssai : public TImplemente<TServiceInvocable, IServiceCompteur, IServiceNom> {
 public:
  TServiceEssai(TListeProxiesServicesInvocables* AListe, bool* ADetruit, bool AEchouer = false)
      : TImplemente(AListe), FDetruit(ADetruit), FEchouer(AEchouer) {}

  int32_t Incrementer() override { return ++FCompteur; }
  String Nom() override { return u"essai"; }

 protected:
  ~TServiceEssai() override { *FDetruit = true; }

  void DeclarerProxies() override {
    DeclarerProxy(Creer<TProxyServiceLocal>(IServiceCompteur::IID));
    if (FEchouer) throw std::runtime_error("description refusée");
    DeclarerProxy(Creer<TProxyServiceLocal>(IServiceNom::IID));
  }

 private:
  bool* FDetruit;
  bool FEchouer;
  int32_t FCompteur = 0;
};

// Declares whatever proxy the test gives it, without keeping it (the proxy
// holds the service: keeping it would make a cycle).
class TServiceProxyDonne : public TServiceInvocable {
 public:
  TServiceProxyDonne(TListeProxiesServicesInvocables* AListe, IPtr<IProxyServiceInvocable> AProxy)
      : TServiceInvocable(AListe), FProxy(std::move(AProxy)) {}

 protected:
  void DeclarerProxies() override {
    const IPtr<IProxyServiceInvocable> proxy = std::move(FProxy);
    DeclarerProxy(proxy);
  }

 private:
  IPtr<IProxyServiceInvocable> FProxy;
};

TEST(ServiceInvocable, CreationDeclaresTheProxiesThatTheListFindsByGuid) {
  bool detruit = false;  // outlives the list, whose proxies may free the service last
  TListeProxiesServicesInvocables liste;
  IPtr<TServiceEssai> service = CreerService<TServiceEssai>(&liste, &detruit);

  ASSERT_TRUE(liste.ProxyRecense(IServiceCompteur::IID));
  ASSERT_TRUE(liste.ProxyRecense(IServiceNom::IID));
  IPtr<IProxyServiceInvocable> proxy = liste.GetProxy(IServiceCompteur::IID);
  EXPECT_EQ(proxy->GetService(), IPtr<IInterface>(static_cast<IServiceCompteur*>(service.Get())));

  // The list answers the service's own interfaces, on the same object.
  IPtr<IServiceCompteur> compteur = liste.GetService<IServiceCompteur>();
  ASSERT_TRUE(compteur);
  EXPECT_EQ(compteur->Incrementer(), 1);
  EXPECT_EQ(service->Incrementer(), 2);
  IPtr<IServiceNom> nom;
  ASSERT_TRUE(Supports<IServiceNom>(liste.GetServiceDeGuid(IServiceNom::IID), nom));
  EXPECT_EQ(nom->Nom(), u"essai");

  // A local proxy is offered to local clients only.
  EXPECT_TRUE(liste.ServiceOffertA(IServiceCompteur::IID, 0x80000000u));
  EXPECT_FALSE(liste.ServiceOffertA(IServiceCompteur::IID, 1u));
}

TEST(ServiceInvocable, LivesByItsProxiesAndGoesWithThem) {
  {
    bool detruit = false;  // outlives the list, whose proxies may free the service last
    TListeProxiesServicesInvocables liste;
    CreerService<TServiceEssai>(&liste, &detruit);  // nobody keeps it but its proxies
    EXPECT_FALSE(detruit);
    liste.SetProxy(IServiceCompteur::IID, nullptr);
    EXPECT_FALSE(detruit) << "its second proxy still holds it";
    liste.SetProxy(IServiceNom::IID, nullptr);
    EXPECT_TRUE(detruit);
  }
  {
    bool detruit = false;  // outlives the list, whose proxies may free the service last
    TListeProxiesServicesInvocables liste;
    CreerService<TServiceEssai>(&liste, &detruit);
    liste.Vider();
    EXPECT_TRUE(detruit);
  }
  {
    bool detruit = false;
    {
      TListeProxiesServicesInvocables liste;
      CreerService<TServiceEssai>(&liste, &detruit);
    }
    EXPECT_TRUE(detruit) << "the list's destruction frees its services";
  }
}

TEST(ServiceInvocable, RetirerProxiesLeavesTheProxyOfAnotherServiceInPlace) {
  bool detruit = false;  // outlives the list, whose proxies may free the service last
  TListeProxiesServicesInvocables liste;
  IPtr<TServiceEssai> service = CreerService<TServiceEssai>(&liste, &detruit);
  // Another service takes over IServiceNom.
  IPtr<IProxyServiceInvocable> autreProxy = Creer<TProxyServiceLocal>(IServiceNom::IID);
  IPtr<TServiceProxyDonne> autre = CreerService<TServiceProxyDonne>(&liste, autreProxy);

  service->RetirerProxies();
  EXPECT_FALSE(liste.ProxyRecense(IServiceCompteur::IID));
  ASSERT_TRUE(liste.ProxyRecense(IServiceNom::IID));
  EXPECT_EQ(liste.GetProxy(IServiceNom::IID), autreProxy);

  service = nullptr;
  EXPECT_TRUE(detruit);
}

TEST(ServiceInvocable, AFailedDeclarationWithdrawsItsProxiesAndFreesTheService) {
  bool detruit = false;  // outlives the list, whose proxies may free the service last
  TListeProxiesServicesInvocables liste;
  EXPECT_THROW(CreerService<TServiceEssai>(&liste, &detruit, true), std::runtime_error);
  EXPECT_FALSE(liste.ProxyRecense(IServiceCompteur::IID));
  EXPECT_TRUE(detruit);
}

TEST(ServiceInvocable, RefusesANilProxy) {
  TListeProxiesServicesInvocables liste;
  EXPECT_THROW(CreerService<TServiceProxyDonne>(&liste, nullptr), EArgumentException);
  EXPECT_TRUE(liste.TableauProxies(kTousTypesClients).empty());
}

}  // namespace
}  // namespace ql::test_ServiceInvocable
