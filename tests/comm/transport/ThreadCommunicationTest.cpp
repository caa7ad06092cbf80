/*
 * Exercises the communication thread end to end against a local TCP server, with a subscriber that
 * records the notifications the thread sends. The tests queue requests through the thread's
 * sequencer proxy, then wait on the recorded notifications instead of sleeping. They cover
 * wake-ups and sending order, requests still pending at destruction, a server already driven by
 * another thread object, and an exception that ends the thread.
 */
#include "comm/transport/ThreadCommunication.h"

#include <gtest/gtest.h>

#include <future>

#include "comm/transport/PointDAttacheSockets.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ThreadCommunication {
namespace {

using test::GenreNotification;
using test::ServeurTcpLocal;
using test::TAbonneEnregistreur;
using test::TPairBrut;

// Holds the communication thread inside the notification of the first open
// channel until the test lets it go.
class TAbonneRetenu : public TAbonneEnregistreur {
 public:
  void TraiterOuvertureCanal(uint64_t ACanal, const String& ANom) override {
    // Recorded before blocking, so the test's wait for the opening can return while this thread is
    // held.
    TAbonneEnregistreur::TraiterOuvertureCanal(ACanal, ANom);
    // The exchange returns the previous value: the first opening finds false and waits, later ones
    // find true and pass.
    if (!FRetenu.exchange(true)) Liberation.wait();
  }
  std::promise<void> Liberer;
  // Initialised from Liberer, so it must stay declared after it.
  std::shared_future<void> Liberation = Liberer.get_future().share();

 private:
  std::atomic<bool> FRetenu{false};
};

TEST(ThreadCommunication, DeuxRequetesRapidesReveillentLeThreadUneFoisEtSExecutentDansLOrdre) {
  auto serveur = ServeurTcpLocal();
  auto abonne = Creer<TAbonneRetenu>();
  TThreadPossede<TThreadCommunication> thread(new TThreadCommunication(nullptr, serveur, abonne, true));
  thread->Start();
  ASSERT_TRUE(abonne->Attendre(GenreNotification::Activation));
  TPairBrut pair;
  ASSERT_EQ(pair.ConnecterTcp(serveur->AdresseEcoute()), platform::ERROR_SUCCESS);
  ASSERT_TRUE(abonne->Attendre(GenreNotification::Ouverture));
  const uint64_t canal = abonne->DeGenre(GenreNotification::Ouverture).front().Canal;

  // The thread is held in the notification: both requests wait on the stack.
  const uint64_t reveilsAvant = thread->NombreReveilsSequenceur();
  thread->ProxySequenceur().DemanderEnvoiDonnees(canal, {1, 2, 3}, 1);
  thread->ProxySequenceur().DemanderEnvoiDonnees(canal, {4, 5}, 2);
  // Two requests add one wake-up, not two: the second joins a stack whose wake-up is already due.
  EXPECT_EQ(thread->NombreReveilsSequenceur(), reveilsAvant + 1);
  abonne->Liberer.set_value();

  ASSERT_TRUE(abonne->Attendre(GenreNotification::Envoi, 2));
  const auto envois = abonne->DeGenre(GenreNotification::Envoi);
  EXPECT_EQ(envois[0].Nombre, 1);
  EXPECT_EQ(envois[1].Nombre, 2);
  std::vector<uint8_t> attendu = EncapsulerMessageCanal({1, 2, 3});
  const std::vector<uint8_t> second = EncapsulerMessageCanal({4, 5});
  attendu.insert(attendu.end(), second.begin(), second.end());
  std::vector<uint8_t> recu;
  // TCP keeps no message boundaries, so the two messages may arrive in any split. Each read asks
  // only for the bytes still missing.
  while (recu.size() < attendu.size()) {
    const auto morceau = pair.Lire(static_cast<uint32_t>(attendu.size() - recu.size()));
    ASSERT_TRUE(morceau.has_value());
    recu.insert(recu.end(), morceau->begin(), morceau->end());
  }
  EXPECT_EQ(recu, attendu);

  thread->ProxySequenceur().DemanderArret(false);
  ASSERT_TRUE(abonne->Attendre(GenreNotification::Desactivation));
  thread->AttendreArret();
  EXPECT_TRUE(thread->EstTermine());
}

TEST(ThreadCommunication, LiberationAvecRequetesEnAttenteSignaleChaqueEnvoiNumeroteInterrompu) {
  auto abonne = Creer<TAbonneEnregistreur>();
  {
    // Start is never called, so the four requests stay queued until the end of this block destroys
    // the thread object.
    TThreadPossede<TThreadCommunication> thread(new TThreadCommunication(nullptr, ServeurTcpLocal(), abonne, true));
    thread->ProxySequenceur().DemanderEnvoiDonnees(5, {1}, 3);
    thread->ProxySequenceur().DemanderEnvoiDonnees(5, {2}, 0);
    thread->ProxySequenceur().DemanderFermetureCanal(5, u"raison", 1);
    thread->ProxySequenceur().DemanderEnvoiDonnees(6, {3}, 4);
  }
  const auto notifications = abonne->Notifications();
  // Four requests give two notifications: the send numbered 0 and the channel closing are dropped
  // silently, leaving sends 3 and 4.
  ASSERT_EQ(notifications.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(notifications[i].Genre, GenreNotification::Erreur);
    EXPECT_EQ(notifications[i].Texte, u"La communication a dû être interrompue.");
    // The error carries 0, not the send's number 3 or 4; only the channel tells the two apart.
    EXPECT_EQ(notifications[i].Nombre, 0);
  }
  EXPECT_EQ(notifications[0].Canal, 5u);
  EXPECT_EQ(notifications[1].Canal, 6u);
}

TEST(ThreadCommunication, UnPointDAttacheDejaPiloteRefuseUnSecondThread) {
  auto serveur = ServeurTcpLocal();
  auto abonne = Creer<TAbonneEnregistreur>();
  // Not started either: constructing the first object is enough to make the second constructor
  // throw.
  TThreadPossede<TThreadCommunication> premier(new TThreadCommunication(nullptr, serveur, abonne, true));
  EXPECT_EQ(MessageLeve([&] { TThreadCommunication second(nullptr, serveur, abonne, true); }),
            u"Impossible d'accéder aux mêmes canaux de communication depuis plusieurs threads.");
}

// A subscriber that fails on activation ends the thread with its exception.
class TAbonneDefaillant : public TAbonneEnregistreur {
 public:
  void TraiterActivation() override { throw Exception(u"abonné défaillant"); }
};

TEST(ThreadCommunication, UneExceptionDuThreadTermineLeThreadEtEstGardee) {
  auto abonne = Creer<TAbonneDefaillant>();
  TThreadPossede<TThreadCommunication> thread(new TThreadCommunication(nullptr, ServeurTcpLocal(), abonne, true));
  thread->Start();
  // The exception thrown on the communication thread resurfaces in the caller of AttendreArret,
  // where MessageLeve takes its text.
  EXPECT_EQ(MessageLeve([&] { thread->AttendreArret(); }), u"abonné défaillant");
}

}  // namespace
}  // namespace ql::test_ThreadCommunication
