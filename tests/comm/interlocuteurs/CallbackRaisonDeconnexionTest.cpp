// The reason of a disconnection reaches the client-side component through a
// remote call of its callback.
#include "framework/invocation/interlocuteurs/I_CallbackRaisonDeconnexion.h"

#include <gtest/gtest.h>

#include <vector>

#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"

namespace ql::test_CallbackRaisonDeconnexion {
namespace {

// The client side's component: notes each reason it is told.
class TCallbackRaisonNotee : public TImplemente<TServiceInvocable, ICallbackRaisonDeconnexion> {
 public:
  using TImplemente::TImplemente;
  // Each call appends, with no filtering of repeats or of MDA_Aucun, so Modes keeps the number and
  // the order of the calls.
  void SurDeconnexionParLeServeur(TypeModeDeconnexionApplicatif AMode) override { Modes.push_back(AMode); }
  std::vector<TypeModeDeconnexionApplicatif> Modes;

 protected:
  // The served side uses the same generated description as the calling proxy in the test, so the
  // reason is written and read back under one definition.
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<ICallbackRaisonDeconnexion>(), kTousTypesClients, false));
  }
};

TEST(CallbackRaisonDeconnexion, EachReasonArrivesAsSent) {
  TListeProxiesServicesInvocables services;  // the served side's: outlives the calls
  const IPtr<TCallbackRaisonNotee> notee = CreerService<TCallbackRaisonNotee>(&services);
  // The connection works on the list that notee was created with, which is how a call made through
  // its invoker finds that component.
  const IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(1, &services);
  // The calling side's proxy is assembled by hand here: a description, then an invoker, then the
  // typed interface. The invoker has to be set before the first call, since it is what carries
  // calls to the other side.
  const IPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Create<ICallbackRaisonDeconnexion>(), kTousTypesClients, false);
  proxy->SetInvocateur(connexion->GetInvocateur());
  IPtr<ICallbackRaisonDeconnexion> callback;
  // Asks the generic proxy for the typed interface and fills callback. The assertion stops the
  // test before the loop would call through an empty pointer.
  ASSERT_TRUE(Supports<ICallbackRaisonDeconnexion>(IPtr<IInterface>(proxy), callback));

  const std::vector<TypeModeDeconnexionApplicatif> envoyes{MDA_AdresseIpBlacklistee, MDA_Aucun,
                                                           MDA_ServeurNonConnecteAuControleur,
                                                           MDA_DeconnexionParAdministrateurAvantRedemarrage};
  for (TypeModeDeconnexionApplicatif mode : envoyes) callback->SurDeconnexionParLeServeur(mode);
  // Equality of the vectors covers the count, the order and the value of the four reasons, so a
  // lost, repeated or altered one fails.
  EXPECT_EQ(notee->Modes, envoyes);
}

}  // namespace
}  // namespace ql::test_CallbackRaisonDeconnexion
