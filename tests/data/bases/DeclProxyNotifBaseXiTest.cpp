/*
 * Checks that a base's notifications go only through the invokers manager given to that base. Each
 * of two bases gets its own manager and one subscriber. Declaring the proxies registers the
 * subscriber's proxy in the manager of the base; a call on the service obtained from that manager
 * then ends in the subscriber's Invoquer, which counts it. The manager must be set on the base
 * before proxies are declared, and the last case takes it away to get the error.
 */
#include "data/bases/DeclProxyNotifBaseXi.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/bases/BaseXiVide.h"

namespace ql::test_DeclProxyNotifBaseXi {

// A single notification is enough to have a call to route; its IID is what the counting invoker
// compares.
struct INotifBaseEssai : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3C7E9A15-6B2D-4F80-9E47-A15D3B8C0F62}");
  virtual void SurChangement(int32_t ANumero) = 0;
};
QL_SERVICE_INVOCABLE(INotifBaseEssai, (SurChangement, "ANumero"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifBaseEssai)

namespace {

// Counts the calls a proxy sends to the subscribed process.
class TInvocateurCompteur : public TImplemente<TObjetInterfacable, IInvocateurService> {
 public:
  TInvocateurCompteur() : TImplemente(true) {}
  uint32_t GetTypeClient() override { return 1; }
  uint32_t GetValeurConnexion() override { return 0; }
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override { return Contexte; }
  // End of the path of a notification. Calls for another service are not counted, and the
  // arguments are ignored, so the numbers 7 and 8 sent below are not checked. The reply is emptied
  // because the notification returns nothing.
  void Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t, std::span<const uint8_t>, uint32_t,
                bool) override {
    if (AGuidService == INotifBaseEssai::IID) ++Appels;
    AReponse.clear();
  }
  // Held as a member because GetContexteSerialisation returns a reference to the pointer, which
  // must live as long as the invoker.
  IPtr<IContexteSerialisation> Contexte = Creer<TContexteSerialisation>();
  int Appels = 0;
};


class TDeclProxiesBaseEssai : public TDeclProxyNotifBaseXi {
 public:
  TDeclProxiesBaseEssai(TGestionnaireInvocateursMultiplesCS& AGestion, IPtr<IInvocateurService> AInvocateur,
                        TBaseXi& ABase, TBaseXi** ABaseVue)
      : TDeclProxyNotifBaseXi(AGestion, std::move(AInvocateur), ABase), FBaseVue(ABaseVue) {}

 private:
  // Has to run after construction: FBaseVue is set only once the base class constructor is done,
  // and a virtual call from that constructor would not reach this override.
  void DefinirProxies() override {
    *FBaseVue = &FBaseXi;
    DeclarerProxyNotification(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<INotifBaseEssai>(), kTousTypesClients, true));
  }

  // Points to a variable of the test, which must outlive the declaration; through it the test
  // learns which base was passed.
  TBaseXi** FBaseVue;
};

TEST(DeclProxyNotifBaseXi, NotificationsReachOnlyTheProcessesSubscribedToThatBase) {
  // Declared before the bases, hence destroyed after them, as the bases are given the addresses of
  // these managers.
  TGestionnaireInvocateursMultiplesCS gestionnaireA;
  TGestionnaireInvocateursMultiplesCS gestionnaireB;
  const std::unique_ptr<TBaseXiVide> baseA = CreerBaseXi<TBaseXiVide>(0);
  const std::unique_ptr<TBaseXiVide> baseB = CreerBaseXi<TBaseXiVide>(1);
  TSetupBaseXi::SetFournisseurServices(*baseA, nullptr, &gestionnaireA);
  TSetupBaseXi::SetFournisseurServices(*baseB, nullptr, &gestionnaireB);

  auto abonneA = Creer<TInvocateurCompteur>();
  auto abonneB = Creer<TInvocateurCompteur>();
  TBaseXi* baseVue = nullptr;
  DeclarerProxiesNotificationBaseXi<TDeclProxiesBaseEssai>(*baseA, abonneA, &baseVue);
  EXPECT_EQ(baseVue, baseA.get());
  DeclarerProxiesNotificationBaseXi<TDeclProxiesBaseEssai>(*baseB, abonneB, &baseVue);
  // Two declarations were made, yet this manager holds one proxy: the other went to the manager of
  // baseB.
  EXPECT_EQ(gestionnaireA.TableauProxies(-1).size(), 1u);

  gestionnaireA.GetInvocateur<INotifBaseEssai>()->InvocateurDe<INotifBaseEssai>()->SurChangement(7);
  EXPECT_EQ(abonneA->Appels, 1);
  EXPECT_EQ(abonneB->Appels, 0);
  // The counts add up over the test, so abonneA staying at 1 shows that this second call did not
  // reach it.
  gestionnaireB.GetInvocateur<INotifBaseEssai>()->InvocateurDe<INotifBaseEssai>()->SurChangement(8);
  EXPECT_EQ(abonneA->Appels, 1);
  EXPECT_EQ(abonneB->Appels, 1);

  // A base the storage engine gave no manager cannot declare proxies.
  TSetupBaseXi::SetNom(*baseB, u"Envois");
  TSetupBaseXi::SetFournisseurServices(*baseB, nullptr, nullptr);
  EXPECT_EQ(MessageLeve([&] { DeclarerProxiesNotificationBaseXi<TDeclProxiesBaseEssai>(*baseB, abonneB, &baseVue); }),
            u"La base Envois n'a pas de gestionnaire d'invocateurs multiples");
}

}  // namespace
}  // namespace ql::test_DeclProxyNotifBaseXi
