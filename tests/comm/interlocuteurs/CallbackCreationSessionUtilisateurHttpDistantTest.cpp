// The callback of the HTTP session creation across a connection: its one
// operation, called through the generated proxy, brings the message back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "security/login/I_ServicesLogin.h"
#include "tests/comm/interlocuteurs/ClientBoucleLocale.h"

namespace ql::test_CallbackCreationSessionUtilisateurHttpDistant {
namespace {

constexpr uint32_t kTypeClientEssai = 0x2;

class TCallbackCreationEssai : public TImplemente<TServiceInvocable, ICallbackCreationSessionUtilisateurHttp> {
 public:
  using TImplemente::TImplemente;

  void SurErreurCreationSessionHttp(const String& AMessage) override { Messages.push_back(AMessage); }

  std::vector<String> Messages;

 protected:
  // The service is exposed through a proxy built from the same generated description as the test
  // inspects, so both sides agree on the operation and its parameter.
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<ICallbackCreationSessionUtilisateurHttp>(), kTousTypesClients, false));
  }
};

TEST(CallbackCreationSessionUtilisateurHttpDistant, TheFailureMessageReachesTheCaller) {
  const IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<ICallbackCreationSessionUtilisateurHttp>();
  // Three slots precede the interface's own operation, so 3 + 1 gives four and the operation sits
  // at index 3. The assertion stops the test before that index is read from a shorter list.
  ASSERT_EQ(info->Methodes.size(), 4u);
  EXPECT_EQ(info->Methodes[3]->Nom, u"SurErreurCreationSessionHttp");

  test::TClientBoucleLocale controleur(kTypeClientEssai);  // the callback is served by its caller
  // Declared after controleur, so released before the service list it was created with.
  const IPtr<TCallbackCreationEssai> callback = CreerService<TCallbackCreationEssai>(&controleur.Services);
  {
    const IPtr<ICallbackCreationSessionUtilisateurHttp> distant =
        controleur.Service<ICallbackCreationSessionUtilisateurHttp>();
    ASSERT_TRUE(distant);
    distant->SurErreurCreationSessionHttp(u"Session refusée : jeton inconnu");
    // An empty message is still a call: it must add an entry to Messages and not be skipped.
    distant->SurErreurCreationSessionHttp(u"");
  }
  // Comparing whole vectors checks the number of calls and their order as well as the accented
  // text.
  EXPECT_EQ(callback->Messages, (std::vector<String>{u"Session refusée : jeton inconnu", u""}));
}

}  // namespace
}  // namespace ql::test_CallbackCreationSessionUtilisateurHttpDistant
