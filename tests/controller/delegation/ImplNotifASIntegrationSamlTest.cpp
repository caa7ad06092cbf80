/*
 * Checks that a notification sent through the multi-client invoker manager reaches a client of the
 * admitted type and no other, with the fixed-key authorisation set. A recording invoker plays each
 * client: the proxies declared over it turn an interface call into an Invoquer call, which it
 * stores. The proxies are declared before the broadcaster is obtained and used.
 */
#include "controller/delegation/ImplNotifASIntegrationSaml.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/objets/ObjetInterfacable.h"

namespace ql::test_ImplNotifASIntegrationSaml {
namespace {

// A client's end of the notifications: records the calls its proxy hands it.
class TClientEnregistreur : public TImplemente<TObjetInterfacable, IInvocateurService> {
 public:
  struct TAppel {
    TGUID Service;
    int32_t Methode;
    uint32_t Autorisations;
  };
  explicit TClientEnregistreur(uint32_t ATypeClient) : TImplemente(true), FTypeClient(ATypeClient) {}
  uint32_t GetTypeClient() override { return FTypeClient; }
  uint32_t GetValeurConnexion() override { return 0; }
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override { return FContexte; }
  void Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                std::span<const uint8_t> AParametres, uint32_t AAutorisations, bool) override {
    // No answer is produced, and emptying the buffer keeps its earlier content from being taken
    // for one.
    AReponse.clear();
    Appels.push_back({AGuidService, AIndiceMethode, AAutorisations});
    // Only the total size is kept, which is enough to show that the arguments were serialised.
    Octets += AParametres.size();
  }
  std::vector<TAppel> Appels;
  size_t Octets = 0;

 private:
  uint32_t FTypeClient;
  IPtr<IContexteSerialisation> FContexte;
};

TEST(ImplNotifieurASIntegrationSaml, ReachesOnlyTheAdministrationClientsUnderTheFixedKey) {
  TGestionnaireInvocateursMultiplesCS gestionnaire;
  // The two clients differ only in their type value, 128 against 4, so the type alone decides who
  // is called.
  const auto console = Creer<TClientEnregistreur>(128);
  const auto autre = Creer<TClientEnregistreur>(4);
  DeclarerProxiesNotification<TImplNotifieurASIntegrationSaml>(gestionnaire, IPtr<IInvocateurService>(console));
  DeclarerProxiesNotification<TImplNotifieurASIntegrationSaml>(gestionnaire, IPtr<IInvocateurService>(autre));
  const IPtr<INotifASIntegrationSaml> diffuseur =
      gestionnaire.GetInvocateur<INotifASIntegrationSaml>()->InvocateurDe<INotifASIntegrationSaml>();
  const TGUID appel = CreerGUID();
  diffuseur->SurErreurVerificationMetadata(appel, u"Délai dépassé", scs_Erreur);
  diffuseur->SurReussiteVerificationMetadata(appel, u"https://idp.example.org/sso",
                                             {{u"urn:oid:2.5.4.42", u"Prénom"}, {u"urn:oid:2.5.4.4", u""}},
                                             scs_Contacte);
  EXPECT_TRUE(autre->Appels.empty());
  ASSERT_EQ(console->Appels.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(console->Appels[i].Service, INotifASIntegrationSaml::IID);
    // The error call comes first and has index 3, the success call index 4; reordering the
    // interface's methods would break this.
    EXPECT_EQ(console->Appels[i].Methode, static_cast<int32_t>(3 + i));  // after the three slots of IInterface
    EXPECT_NE(console->Appels[i].Autorisations & kAutorisationCleFixe, 0u);
  }
  EXPECT_GT(console->Octets, 0u);
}

}  // namespace
}  // namespace ql::test_ImplNotifASIntegrationSaml
