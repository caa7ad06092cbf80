/*
 * Takes requests made through a proxy to their two possible ends, cancelled or executed. A
 * receiver stores the actions that the proxy builds, and the tests drain it by hand. The first
 * test cancels them against a recording subscriber and needs no sequencer. The second runs them on
 * the thread of a working sequencer, which must already have an open channel because the send and
 * close requests name one.
 */
#include "comm/transport/PileActionsSequenceurCommunication.h"

#include <gtest/gtest.h>

#include "comm/transport/PointDAttacheSockets.h"
#include "framework/containers/ObjetEmpilable.h"
#include "tests/comm/transport/BancSequenceur.h"

namespace ql::test_PileActionsSequenceurCommunication {
namespace {

using test::GenreNotification;
using test::TAbonneEnregistreur;
using test::TBancSequenceur;
using test::TPairBrut;

class TRecepteurRequetes : public TImplemente<TObjetInterfacable, IAvecPileActionsSequenceurCommunication> {
 public:
  TRecepteurRequetes() : TImplemente(true) {}
  void EmpilerAction(std::unique_ptr<TActionSequenceurCommunication> AAction) override {
    Pile.Empiler(std::move(AAction));
  }
  std::unique_ptr<TActionSequenceurCommunication> Depiler() {
    std::unique_ptr<TObjetEmpilable> action;
    if (!Pile.TryDepiler(action)) return nullptr;
    // The pile hands back the base type, so ownership is released and taken again under the
    // derived type. The cast holds because EmpilerAction puts nothing but communication actions in
    // the pile.
    return std::unique_ptr<TActionSequenceurCommunication>(
        static_cast<TActionSequenceurCommunication*>(action.release()));
  }
  TPileObjetsEmpilables Pile;
};

TEST(PileActionsSequenceurCommunication, SeulUnEnvoiNumeroteAnnuleEstSignaleCommeInterrompu) {
  auto recepteur = Creer<TRecepteurRequetes>();
  TProxySequenceurCommunication proxy(recepteur);
  proxy.DemanderEnvoiDonnees(4, {1}, 0);
  proxy.DemanderEnvoiDonnees(5, {2}, 12);
  proxy.DemanderFermetureCanal(5, u"raison", 1);
  proxy.DemanderArret(true);

  auto abonne = Creer<TAbonneEnregistreur>();
  int nombre = 0;
  // Depiler returns null once the pile is empty, which ends the loop.
  while (auto action = recepteur->Depiler()) {
    action->Annuler(*abonne);
    ++nombre;
  }
  EXPECT_EQ(nombre, 4);
  const auto notifications = abonne->Notifications();
  // Four requests are cancelled but one is reported: the send numbered 12. The send numbered 0,
  // the closure and the stop leave no notification.
  ASSERT_EQ(notifications.size(), 1u);
  EXPECT_EQ(notifications[0].Genre, GenreNotification::Erreur);
  EXPECT_EQ(notifications[0].Canal, 5u);
  EXPECT_EQ(notifications[0].Texte, u"La communication a dû être interrompue.");
  // The error carries 0 here, not the request's own number 12.
  EXPECT_EQ(notifications[0].Nombre, 0);
}

// The requests run against a real sequencer serving a TCP client.
TEST(PileActionsSequenceurCommunication, LesRequetesExecuteesPilotentLeSequenceur) {
  auto serveur = test::ServeurTcpLocal();
  TBancSequenceur banc(serveur);
  ASSERT_TRUE(banc.Abonne->Attendre(GenreNotification::Activation));
  platform::TAdresseSocket adresse;
  // The address is filled by reference and used just below, so this relies on Executer returning
  // after the call has run.
  banc.Executer([&](TSequenceurCommunication&) { adresse = serveur->AdresseEcoute(); });
  TPairBrut pair;
  ASSERT_EQ(pair.ConnecterTcp(adresse), platform::ERROR_SUCCESS);
  const uint64_t canal = banc.PremierCanal();
  ASSERT_NE(canal, kCanalAucun);

  auto recepteur = Creer<TRecepteurRequetes>();
  TProxySequenceurCommunication proxy(recepteur);
  std::vector<uint8_t> octets{1, 2, 3};
  proxy.DemanderEnvoiDonnees(canal, octets, 7);
  octets.assign({9, 9, 9});  // the request holds its own copy
  const auto executerRequetes = [&] {
    return banc.Executer([&](TSequenceurCommunication& ASequenceur) {
      while (auto action = recepteur->Depiler()) action->Executer(ASequenceur);
    });
  };
  ASSERT_TRUE(executerRequetes());
  // Waiting for the numbered send keeps the closure queued next from overtaking it.
  ASSERT_TRUE(banc.Abonne->Attendre(GenreNotification::Envoi));
  proxy.DemanderFermetureCanal(canal, u"fin demandée", 1);
  proxy.DemanderArret(false);
  ASSERT_TRUE(executerRequetes());

  ASSERT_TRUE(banc.Abonne->Attendre(GenreNotification::Desactivation));
  banc.AttendreFin();
  const auto envois = banc.Abonne->DeGenre(GenreNotification::Envoi);
  ASSERT_EQ(envois.size(), 1u);
  EXPECT_EQ(envois[0].Nombre, 7);
  // A 16-byte header and 3 bytes of payload: 19 bytes in all.
  const auto recu = pair.Lire(kTailleEnTeteTrameCanal + 3);
  ASSERT_TRUE(recu.has_value());
  EXPECT_EQ(*recu, EncapsulerMessageCanal({1, 2, 3}));
  bool raisonSignalee = false;
  // Other errors may be recorded as well; one with this channel, text and number is enough.
  for (const auto& erreur : banc.Abonne->DeGenre(GenreNotification::Erreur))
    raisonSignalee |= erreur.Canal == canal && erreur.Texte == u"fin demandée" && erreur.Nombre == 1;
  EXPECT_TRUE(raisonSignalee);
  bool canalFerme = false;
  for (const auto& fermeture : banc.Abonne->DeGenre(GenreNotification::Fermeture)) canalFerme |= fermeture.Canal == canal;
  EXPECT_TRUE(canalFerme);
}

}  // namespace
}  // namespace ql::test_PileActionsSequenceurCommunication
