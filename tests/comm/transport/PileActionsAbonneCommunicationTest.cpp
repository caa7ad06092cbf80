/*
 * Checks that subscriber notifications can be turned into queued action objects and replayed later
 * on another subscriber. A proxy receives the calls and pushes actions to a receiver, which stores
 * them until Executer drains them onto a recording subscriber; the recorded kinds and arguments
 * are then compared with the original calls. A second test runs one reception action on two
 * subscribers in turn, to fix what the later one sees once the first has taken the bytes.
 */
#include "comm/transport/PileActionsAbonneCommunication.h"

#include <gtest/gtest.h>

#include "framework/containers/ObjetEmpilable.h"
#include "tests/comm/transport/BancSequenceur.h"

namespace ql::test_PileActionsAbonneCommunication {
namespace {

using test::GenreNotification;
using test::TAbonneEnregistreur;

// Keeps what the proxy pushes, as the service's external stack does.
class TRecepteurActions : public TImplemente<TObjetInterfacable, IAvecPileActionsAbonneCommunication> {
 public:
  TRecepteurActions() : TImplemente(true) {}
  void EmpilerAction(std::unique_ptr<TActionAbonneCommunication> AAction) override {
    // Ownership moves into the stack here. Only TActionAbonneCommunication objects enter by this
    // path, which is what the unchecked downcast in Executer relies on.
    Pile.Empiler(std::move(AAction));
  }
  // Executes and frees every action, in order.
  void Executer(IAbonneCommunication& AAbonne) {
    std::unique_ptr<TObjetEmpilable> action;
    while (Pile.TryDepiler(action)) static_cast<TActionAbonneCommunication&>(*action).Executer(AAbonne);
  }
  TPileObjetsEmpilables Pile;
};

TEST(PileActionsAbonneCommunication, ChaqueNotificationDevientUneActionRejoueeDansLOrdreAvecSesArguments) {
  auto recepteur = Creer<TRecepteurActions>();
  auto proxy = Creer<TProxyAbonneCommunication>(recepteur);
  {
    // These locals are cleared and go out of scope before the replay, so an action that merely
    // referred to them could not deliver the expected values.
    String nom = u"{\"Canal\":1}";
    String message = u"erreur";
    String trace = u"{\"Event\":\"x\"}";
    std::vector<uint8_t> donnees{1, 2, 3};
    proxy->TraiterActivation();
    proxy->TraiterOuvertureCanal(7, nom);
    proxy->TraiterReceptionDonnees(7, donnees);
    EXPECT_TRUE(donnees.empty()) << "the received bytes are moved into the action";
    // 2147483647 is the largest signed 32-bit value, so the replay must carry the count through
    // unchanged at that limit.
    proxy->TraiterEnvoiDonnees(7, 2147483647);
    proxy->TraiterErreur(kCanalAucun, message, 2);
    proxy->TraiterTrace(trace);
    proxy->TraiterFermetureCanal(7);
    proxy->TraiterDesactivation();
    // The actions hold their own copies.
    nom.clear();
    message.clear();
    trace.clear();
  }
  auto abonne = Creer<TAbonneEnregistreur>();
  recepteur->Executer(*abonne);
  EXPECT_TRUE(recepteur->Pile.EstVide());

  const auto notifications = abonne->Notifications();
  // A fatal assertion, because the checks below index up to notifications[7] and must not run on a
  // shorter list.
  ASSERT_EQ(notifications.size(), 8u);
  const GenreNotification genres[] = {GenreNotification::Activation, GenreNotification::Ouverture,
                                      GenreNotification::Reception,  GenreNotification::Envoi,
                                      GenreNotification::Erreur,     GenreNotification::Trace,
                                      GenreNotification::Fermeture,  GenreNotification::Desactivation};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(notifications[i].Genre, genres[i]) << i;
  EXPECT_EQ(notifications[1].Canal, 7u);
  EXPECT_EQ(notifications[1].Texte, u"{\"Canal\":1}");
  EXPECT_EQ(notifications[2].Donnees, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(notifications[3].Nombre, 2147483647);
  EXPECT_EQ(notifications[4].Canal, kCanalAucun);
  EXPECT_EQ(notifications[4].Texte, u"erreur");
  EXPECT_EQ(notifications[4].Nombre, 2);
  EXPECT_EQ(notifications[5].Texte, u"{\"Event\":\"x\"}");
  EXPECT_EQ(notifications[6].Canal, 7u);
}

// A subscriber that keeps nothing: the next one still gets the bytes only
// when the first did not take them.
class TAbonneQuiPrend : public TAbonneEnregistreur {
 public:
  void TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) override {
    Pris = std::move(ADonnees);
    // A moved-from vector is only guaranteed to be valid, so the clear makes it definitely empty
    // before the base class records it.
    ADonnees.clear();
    TAbonneEnregistreur::TraiterReceptionDonnees(ACanal, ADonnees);
  }
  std::vector<uint8_t> Pris;
};

TEST(PileActionsAbonneCommunication, UnAbonneQuiPrendLesOctetsLaisseUnTableauVideAuSuivant) {
  std::vector<uint8_t> donnees{9, 8};
  TActionTraiterReceptionDonnees action(3, donnees);
  auto premier = Creer<TAbonneQuiPrend>();
  auto second = Creer<TAbonneEnregistreur>();
  // Order matters: both calls share the action's byte array. The first leaves {9, 8} in Pris and
  // empties the array, so the second subscriber is still notified once, but with no bytes.
  action.Executer(*premier);
  action.Executer(*second);
  EXPECT_EQ(premier->Pris, (std::vector<uint8_t>{9, 8}));
  ASSERT_EQ(second->Notifications().size(), 1u);
  EXPECT_TRUE(second->Notifications()[0].Donnees.empty());
}

}  // namespace
}  // namespace ql::test_PileActionsAbonneCommunication
