// The callback of the HTTP session creation across a connection: its one
// operation, called through the generated proxy, brings the message back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "security/login/I_ServicesLogin.h"

namespace ql::test_CallbackCreationSessionUtilisateurHttpDistant {
namespace {

constexpr uint32_t kTypeClientEssai = 0x2;

class TCallbackCreationEssai : public TImplemente<TServiceInvocable, ICallbackCreationSessionUtilisateurHttp> {
 public:
  using TImplemente::TImplemente;

  void SurErreurCreationSessionHttp(const String& AMessage) override { Messages.push_back(AMessage); }

  std::vector<String> Messages;

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<ICallbackCreationSessionUtilisateurHttp>(), kTousTypesClients, false));
  }
};

TEST(CallbackCreationSessionUtilisateurHttpDistant, TheFailureMessageReachesTheCaller) {
  const IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<ICallbackCreationSessionUtilisateurHttp>();
  ASSERT_EQ(info->Methodes.size(), 4u);
  EXPECT_EQ(info->Methodes[3]->Nom, u"SurErreurCreationSessionHttp");

  TListeProxiesServicesInvocables services;  // the caller's: outlives the rest
  CreerService<TServiceGestionProxies>(&services, IPtr<IGestionDonneesAnnexes>());
  const IPtr<TCallbackCreationEssai> callback = CreerService<TCallbackCreationEssai>(&services);
  const IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(kTypeClientEssai, &services);
  TListeProxiesServicesInvocables proxies;  // the controller's
  connexion->ChargerProxies(proxies);
  {
    const IPtr<ICallbackCreationSessionUtilisateurHttp> distant =
        proxies.GetService<ICallbackCreationSessionUtilisateurHttp>();
    ASSERT_TRUE(distant);
    distant->SurErreurCreationSessionHttp(u"Session refusée : jeton inconnu");
    distant->SurErreurCreationSessionHttp(u"");
  }
  EXPECT_EQ(callback->Messages, (std::vector<String>{u"Session refusée : jeton inconnu", u""}));
  proxies.Vider();
}

}  // namespace
}  // namespace ql::test_CallbackCreationSessionUtilisateurHttpDistant
