/*
 * Checks how a connector installs, replaces and removes the communication service that runs its
 * attach point. The service is registered with TServicesApplication, which is shared by the whole
 * process, hence the clean-up around each case. Both cases keep their own reference to a service,
 * so that its state can still be read once the connector has let go of it.
 */
#include "comm/transport/ConnecteurServiceCommunication.h"

#include <gtest/gtest.h>

#include "framework/boucle/Attente.h"
#include "tests/comm/transport/BancSequenceur.h"

namespace ql::test_ConnecteurServiceCommunication {
namespace {

using test::ServeurTcpLocal;

class ConnecteurServiceCommunication : public ::testing::Test {
 protected:
  void SetUp() override { TServicesApplication::Finaliser(); }
  void TearDown() override { TServicesApplication::Finaliser(); }

  // Whether AService was registered (it no longer is afterwards).
  static bool EtaitEnregistre(const IPtr<IServiceCommunication>& AService) {
    // Asks by removing, so a second call for the same service answers false; make it the last
    // check on that service.
    return TServicesApplication::Enlever(AService);
  }

  IPtr<IAttente> FAttente = Creer<TAttenteBloquante>();
};

TEST_F(ConnecteurServiceCommunication, RemplacerLePointDAttacheArreteLAncienServiceEtEnregistreLeNouveauInactif) {
  auto connecteur = Creer<TConnecteurPointDAttache>(ServeurTcpLocal(), FAttente, nullptr, 17);
  EXPECT_EQ(connecteur->GetVersion(), 17);
  // Holding this reference also keeps the address in use, so the later comparison of pointers
  // cannot be fooled by a reused one.
  const IPtr<IServiceCommunication> premier = connecteur->GetService();
  ASSERT_TRUE(premier);
  EXPECT_FALSE(premier->GetActifCommunication()) << "registered without being activated";
  connecteur->SetActif(true);
  EXPECT_TRUE(connecteur->GetActif());

  auto autrePoint = ServeurTcpLocal();
  connecteur->SetPointDAttache(autrePoint);
  const IPtr<IServiceCommunication> second = connecteur->GetService();
  ASSERT_TRUE(second);
  EXPECT_NE(second.Get(), premier.Get());
  EXPECT_FALSE(premier->GetActif()) << "the old service is stopped";
  EXPECT_FALSE(EtaitEnregistre(premier));
  EXPECT_FALSE(second->GetActifCommunication());
  // Activity belongs to the service, not to the connector: the replacement must be activated anew.
  EXPECT_FALSE(connecteur->GetActif());
  // The cast brings both sides to the same interface pointer before the addresses are compared.
  EXPECT_EQ(connecteur->GetPointDAttache().Get(), static_cast<IPointDAttacheCanauxCommunication*>(autrePoint.Get()));
  EXPECT_TRUE(EtaitEnregistre(second));
}

TEST_F(ConnecteurServiceCommunication, SansPointDAttacheNiALaLiberationAucunServiceNEstInstalle) {
  // Declared outside the block so that it outlives the connector, whose destruction at the closing
  // brace must stop and deregister the service.
  IPtr<IServiceCommunication> service;
  {
    auto connecteur = Creer<TConnecteurPointDAttache>(ServeurTcpLocal(), FAttente, nullptr, 3);
    service = connecteur->GetService();
    connecteur->SetActif(true);
    ASSERT_TRUE(service->GetActifCommunication());

    auto sansPoint = Creer<TConnecteurPointDAttache>(nullptr, FAttente, nullptr, 3);
    EXPECT_FALSE(sansPoint->GetService());
    EXPECT_FALSE(sansPoint->GetActif());
    std::vector<uint8_t> donnees{1};
    // With no service to send through, the call must still take the bytes: the one-byte vector
    // comes back empty and nothing is thrown.
    sansPoint->DemanderEnvoiDonnees(0, donnees, 1);
    EXPECT_TRUE(donnees.empty());
  }
  EXPECT_FALSE(service->GetActif());
  EXPECT_FALSE(EtaitEnregistre(service));
}

}  // namespace
}  // namespace ql::test_ConnecteurServiceCommunication
