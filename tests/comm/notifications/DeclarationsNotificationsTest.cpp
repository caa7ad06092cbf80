/*
 * Checks which notification proxies get declared for a kind of client, and with which
 * authorisation bits their calls go out. A recording invoker stands at the end of the chain: the
 * tests declare proxies on a manager, call the notification interface through its broadcaster,
 * then inspect the service, method and bits that arrived. A last test, independent of the others,
 * checks how the pipe name of administrable servers is built.
 */
#include <gtest/gtest.h>

#include <vector>

#include "comm/administration/ImplNotifAS_AdministrationApplicatifServeur.h"
#include "comm/administration/ImplNotifAS_MessagesServeur.h"
#include "comm/administration/ImplNotifAS_Progression.h"
#include "comm/administration/InterfaceSignalementServeursAdministrables.h"
#include "comm/notifications/ImplNotifCP_SessionConsoleHeb.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::test_DeclarationsNotifications {
namespace {

// Records the calls the proxies hand it, for a client of kind ATypeClient.
class TInvocateurEnregistreur : public TImplemente<TObjetInterfacable, IInvocateurService> {
 public:
  struct TAppel {
    TGUID Service;
    int32_t Methode;
    uint32_t Autorisations;
  };
  explicit TInvocateurEnregistreur(uint32_t ATypeClient) : TImplemente(true), FTypeClient(ATypeClient) {}
  // The declaration depends on this value: the first test varies it to see whether a proxy is
  // declared.
  uint32_t GetTypeClient() override { return FTypeClient; }
  uint32_t GetValeurConnexion() override { return 0; }
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override { return FContexte; }
  // The serialised parameters and the final flag are ignored, since the tests look only at routing
  // and authorisations. The response is emptied so that no stale bytes remain for the caller.
  void Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                std::span<const uint8_t>, uint32_t AAutorisations, bool) override {
    AReponse.clear();
    Appels.push_back({AGuidService, AIndiceMethode, AAutorisations});
  }
  std::vector<TAppel> Appels;

 private:
  uint32_t FTypeClient;
  IPtr<IContexteSerialisation> FContexte;
};

// Returns the broadcaster for I, whose calls go to the proxies declared on the manager. The
// template keyword is required because the type of GetInvocateur's result depends on I.
template <class I>
IPtr<I> Diffuseur(TGestionnaireInvocateursMultiplesCS& AGestionnaire) {
  return AGestionnaire.GetInvocateur<I>()->template InvocateurDe<I>();
}

TEST(DeclarationsNotifications, LesMessagesServeurNeVontQuAuxClientsDAdministration) {
  // The deciding bit is 128. 8196 is 8192 + 4 and lacks it, 0x84 is 128 + 4 and has it, and
  // 0xFFFFFF7F has every bit except that one, so no other bit can stand in for it.
  for (const uint32_t type : {8196u, 0x84u, 0xFFFFFF7Fu}) {
    SCOPED_TRACE(type);
    TGestionnaireInvocateursMultiplesCS gestionnaire;
    auto invocateur = Creer<TInvocateurEnregistreur>(type);
    DeclarerProxiesNotification<TImplNotifieurCSMessagesServeur>(gestionnaire, IPtr<IInvocateurService>(invocateur));
    // Called for the refused kinds too: broadcasting with no proxy declared must simply reach
    // nobody.
    Diffuseur<INotificationMessagesServeur>(gestionnaire)->SurAjoutMessage(u"m", u"t", true);
    if ((type & 128) == 0) {
      EXPECT_TRUE(invocateur->Appels.empty());
      // Shows that the proxy was not declared in the first place, rather than declared and then
      // silent.
      EXPECT_TRUE(gestionnaire.TableauProxies(-1).empty());
    } else {
      // An ASSERT, because the next lines read element 0.
      ASSERT_EQ(invocateur->Appels.size(), 1u);
      EXPECT_EQ(invocateur->Appels[0].Service, INotificationMessagesServeur::IID);
      EXPECT_NE(invocateur->Appels[0].Autorisations & 0x100, 0u);
    }
  }
}

TEST(DeclarationsNotifications, ChaqueAppelDAdministrationPorteLaCleFixe) {
  TGestionnaireInvocateursMultiplesCS gestionnaire;
  auto invocateur = Creer<TInvocateurEnregistreur>(128);
  DeclarerProxiesNotification<TImplNotifieurCSAdministrationApplicatifServeur>(gestionnaire,
                                                                               IPtr<IInvocateurService>(invocateur));
  DeclarerProxiesNotification<TImplNotifieurCSProgression>(gestionnaire, IPtr<IInvocateurService>(invocateur));
  DeclarerProxiesNotification<TNotifCPSessionConsoleHeb>(gestionnaire, IPtr<IInvocateurService>(invocateur));
  Diffuseur<INotifieurCSAdministrationApplicatifServeur>(gestionnaire)->SurChangementsLibelles(u"nom", u"descriptif");
  // A second call to the same method, with an empty text, shows that the bit is carried again and
  // not just the first time.
  Diffuseur<INotifieurCSAdministrationApplicatifServeur>(gestionnaire)->SurChangementsLibelles(u"autre", u"");
  const TGUID id = CreerGUID();
  auto progression = Diffuseur<IFabriqueProgressionAsync>(gestionnaire);
  progression->Afficher(id);
  progression->SetValeur(id, 3);
  progression->Liberer(id);
  Diffuseur<INotifCPSessionConsoleHeb>(gestionnaire)->FermetureSessionUtilisateur(id);
  // Two label changes take indices 0 and 1, the three progression calls 2 to 4, and the session
  // closing 5. The checks below rely on this order.
  ASSERT_EQ(invocateur->Appels.size(), 6u);
  for (size_t i = 0; i < 5; ++i) EXPECT_NE(invocateur->Appels[i].Autorisations & 0x100, 0u) << i;
  // The session notification has no method option.
  EXPECT_EQ(invocateur->Appels[5].Service, INotifCPSessionConsoleHeb::IID);
  // The same bit must be absent here, so it comes from the notification's declaration and is not
  // added to whatever passes through the manager.
  EXPECT_EQ(invocateur->Appels[5].Autorisations & 0x100, 0u);
}

// The version always gives three numbers in these names: 7, 1, 2, 40 loses its fourth and becomes
// 7.1.2, while 3 alone is padded to 3.0.0.
TEST(DeclarationsNotifications, NomDuTubeDesServeursAdministrables) {
  EXPECT_EQ(NomTubeServeursAdministrables(u"a", u"b", u"c", TypeVersion::Create({2025, 8, 9})),
            u"\\\\.\\pipe\\Quorlane\\a\\b\\c\\2025.8.9");
  EXPECT_EQ(NomTubeServeursAdministrables(u"a", u"b", u"c", TypeVersion::Create({7, 1, 2, 40})),
            u"\\\\.\\pipe\\Quorlane\\a\\b\\c\\7.1.2");
  // Empty parts keep their separators: three empty names leave four backslashes in a row before
  // the version.
  EXPECT_EQ(NomTubeServeursAdministrables(u"", u"", u"", TypeVersion::Create({3})), u"\\\\.\\pipe\\Quorlane\\\\\\\\3.0.0");
}

}  // namespace
}  // namespace ql::test_DeclarationsNotifications
