// The controller's asynchronous own-method login service, reached over the
// in-process connection: as long as the own-method login service serves no
// token, a session creation reports its refusal to the caller's callback and
// a closing raises it.
#include <gtest/gtest.h>

#include <vector>

#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "tests/comm/interlocuteurs/ClientBoucleLocale.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ServiceLoginQuorlaneAsyncCastellan {
namespace {

class TCallbackEssai : public TImplemente<TObjetInterfacable, ICallbackCreationSessionUtilisateurHttp> {
 public:
  TCallbackEssai() : TImplemente(true) {}
  void SurErreurCreationSessionHttp(const String& AMessage) override { Messages.push_back(AMessage); }
  std::vector<String> Messages;
};

class ServiceLoginQuorlaneAsyncCastellan : public ::testing::Test {
 protected:
  test::TClientBoucleLocale Client{0x2};
  IPtr<TServiceLoginQuorlaneAsyncCastellan> Service = CreerService<TServiceLoginQuorlaneAsyncCastellan>(
      &Client.Services, nullptr, nullptr, nullptr, nullptr);
  IPtr<IServiceLoginQuorlaneAsync> Distant = Client.Service<IServiceLoginQuorlaneAsync>();
};

TEST_F(ServiceLoginQuorlaneAsyncCastellan, ACreationReportsTheRefusalToItsCallback) {
  ASSERT_TRUE(Distant);
  const IPtr<TCallbackEssai> callback = Creer<TCallbackEssai>();
  Distant->CreerSessionUtilisateurHttp(1, 42, DemandeModif, AutoriseModif, PL_ViaServeurHttp, 7,
                                       QL_GUID("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"), u"Espace", callback);
  EXPECT_EQ(callback->Messages,
            std::vector<String>{ChargerChaineRessource(ProxyServiceInvocable_RS_InvocationADistanceInterdite)});
  // Without a callback nobody hears it, and the caller gets no error.
  EXPECT_NO_THROW(Distant->CreerSessionUtilisateurHttp(1, 42, DemandeModif, AutoriseModif, PL_ViaServeurHttp, 7,
                                                       TGUID(), u"Espace", nullptr));
  EXPECT_EQ(callback->Messages.size(), 1u);
}

TEST_F(ServiceLoginQuorlaneAsyncCastellan, AClosingRaisesTheRefusalToItsCaller) {
  ASSERT_TRUE(Distant);
  EXPECT_NE(MessageLeve([&] { Distant->FermerSessionUtilisateurDId(TGUID()); })
                .find(ChargerChaineRessource(ProxyServiceInvocable_RS_InvocationADistanceInterdite)),
            String::npos);
}

}  // namespace
}  // namespace ql::test_ServiceLoginQuorlaneAsyncCastellan
