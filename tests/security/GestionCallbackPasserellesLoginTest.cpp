/*
 * Exercises a store that maps a gateway's TGUID to its login callback, and the two ways an entry
 * leaves it: a nil registration and the disconnection of the gateway's interlocutor. The first
 * case calls the store directly and gives it no subscriber list. The second passes it a list,
 * sends connection events through that list's IAbonneInterlocuteur invoker and looks the callbacks
 * up afterwards. The key there is the interlocutor's GetIdentifiantDistant, so registration and
 * disconnection have to use the same identifier.
 */
#include "security/GestionCallbackPasserellesLogin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/invocation/interlocuteurs/InterlocuteurSansRoutage.h"
#include "tests/security/CallbackPasserelleMuet.h"

namespace ql::test_GestionCallbackPasserellesLogin {
namespace {

using TCallbackPasserelle = test::TCallbackPasserelleMuet;

// Each gateway's callback is found by its identifier; a new registration
// replaces the earlier one, a nil one forgets it.
TEST(GestionCallbackPasserellesLogin, TrouveLeDernierCallbackEnregistreDeChaquePasserelle) {
  const IPtr<TGestionCallbackPasserellesLogin> callbacks = Creer<TGestionCallbackPasserellesLogin>(nullptr);
  const TGUID passerelleA{1}, passerelleB{2};
  const IPtr<ICallbackPasserelleLogin> premier = Creer<TCallbackPasserelle>();
  const IPtr<ICallbackPasserelleLogin> second = Creer<TCallbackPasserelle>();
  // Starts non-null on purpose: the failed lookup below must clear the output, not just return
  // false.
  IPtr<ICallbackPasserelleLogin> trouve = premier;
  EXPECT_FALSE(callbacks->TrouverCallback(passerelleA, trouve));
  EXPECT_EQ(trouve, nullptr);

  callbacks->EnregistrerCallback(passerelleA, premier);
  callbacks->EnregistrerCallback(passerelleB, second);
  ASSERT_TRUE(callbacks->TrouverCallback(passerelleA, trouve));
  EXPECT_EQ(trouve, premier);
  callbacks->EnregistrerCallback(passerelleA, second);
  ASSERT_TRUE(callbacks->TrouverCallback(passerelleA, trouve));
  EXPECT_EQ(trouve, second);

  // The nil registration must touch A's entry alone, which the lookup of B checks.
  callbacks->EnregistrerCallback(passerelleA, nullptr);
  EXPECT_FALSE(callbacks->TrouverCallback(passerelleA, trouve));
  EXPECT_TRUE(callbacks->TrouverCallback(passerelleB, trouve));
}

// A gateway's interlocutor as the controller sees it.
class TInterlocuteurPasserelle : public TInterlocuteurSansRoutage {
 public:
  TInterlocuteurPasserelle() : TInterlocuteurSansRoutage(true) {}
  // Null is enough for these services: the cases use the interlocutor for its remote identifier
  // and as the argument of the events.
  IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override { return nullptr; }
  IPtr<IInvocateurService> CreerInvocateurCallback(int32_t) override { return nullptr; }
  IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return nullptr; }
  TListeProxiesServicesInvocables* GetServices() override { return nullptr; }
};

// The store joins the interlocutor's subscribers while it lives: the
// disconnection of a gateway's interlocutor removes that gateway's callback
// only; once the store is gone, it has left the list.
TEST(GestionCallbackPasserellesLogin, TheDisconnectionOfAGatewayRemovesItsCallback) {
  const IPtr<IInvocateurMultipleInterface> abonnes =
      TInvocateurMultiple::CreerInvocateur<IAbonneInterlocuteur>(geiAbandonner);
  const IPtr<IInterlocuteur> passerelle = Creer<TInterlocuteurPasserelle>();
  // The case relies on the two interlocutors having different remote identifiers; with a shared
  // one, the last lookup would fail.
  const IPtr<IInterlocuteur> autre = Creer<TInterlocuteurPasserelle>();
  // Not const, because the case releases the store before it ends.
  IPtr<TGestionCallbackPasserellesLogin> callbacks = Creer<TGestionCallbackPasserellesLogin>(nullptr, abonnes);
  EXPECT_EQ(abonnes->NombreAbonnes(), 1);
  callbacks->EnregistrerCallback(passerelle->GetIdentifiantDistant(), Creer<TCallbackPasserelle>());
  callbacks->EnregistrerCallback(autre->GetIdentifiantDistant(), Creer<TCallbackPasserelle>());

  abonnes->InvocateurDe<IAbonneInterlocuteur>()->SurConnexion(passerelle);  // ignored
  IPtr<ICallbackPasserelleLogin> trouve;
  EXPECT_TRUE(callbacks->TrouverCallback(passerelle->GetIdentifiantDistant(), trouve));
  abonnes->InvocateurDe<IAbonneInterlocuteur>()->SurDeconnexion(passerelle);
  EXPECT_FALSE(callbacks->TrouverCallback(passerelle->GetIdentifiantDistant(), trouve));
  EXPECT_EQ(trouve, nullptr);
  EXPECT_TRUE(callbacks->TrouverCallback(autre->GetIdentifiantDistant(), trouve));

  // This drops the test's reference to the store. If the subscriber list held a counted one, the
  // store would live on and the count would stay at 1.
  callbacks = nullptr;
  EXPECT_EQ(abonnes->NombreAbonnes(), 0);
  abonnes->InvocateurDe<IAbonneInterlocuteur>()->SurDeconnexion(autre);  // nobody left to call
}

}  // namespace
}  // namespace ql::test_GestionCallbackPasserellesLogin
