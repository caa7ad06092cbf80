/*
 * Drives a communication service from the main thread and checks what its subscribers are told.
 * Events from the communication thread are queued as actions, and Executer delivers them to the
 * subscribers, which record them. Some tests start real TCP services and pump them until a
 * condition holds; others queue actions directly through a proxy on the service's receiver, so no
 * thread is needed. The fixture supplies the shared wait object and a recording subscriber that
 * NouveauService registers on each service it creates.
 */
#include "comm/ServiceCommunication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "comm/PointDAttacheSockets.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/BouclePrincipale.h"
#include "tests/comm/BancSequenceur.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ServiceCommunication {
namespace {

using test::GenreNotification;
using test::ServeurTcpLocal;
using test::TAbonneEnregistreur;

// Gives the tests the thread side's receiver and the numbering.
class TServiceExpose : public TServiceCommPointDAttache {
 public:
  using TServiceCommPointDAttache::TServiceCommPointDAttache;
  using TServiceCommPointDAttache::RecepteurActions;
  using TServiceCommPointDAttache::SetDernierIdEchange;
};

// Writes the kind of each deferred request into a journal owned by the test, so that its order can
// be compared with that of other events.
class TAbonneDemandesDifferees : public TImplemente<TObjetInterfacable, IAbonneServiceAvecDemandesDifferees> {
 public:
  TAbonneDemandesDifferees(std::vector<int>& AJournal) : TImplemente(true), FJournal(AJournal) {}
  void TraiterDemandeDifferee(uint8_t AGenre) override { FJournal.push_back(AGenre); }

 private:
  // Held by reference: the journal must outlive the subscriber. The test declares it before the
  // service so that it is destroyed after it.
  std::vector<int>& FJournal;
};

// Notes the thread's events as -1 in the same journal.
class TAbonneJournal : public TAbonneEnregistreur {
 public:
  explicit TAbonneJournal(std::vector<int>& AJournal) : FJournal(AJournal) {}
  void TraiterTrace(const String& ATrace) override {
    // Request kinds are uint8_t, from 0 to 255, so -1 cannot be mistaken for one.
    FJournal.push_back(-1);
    TAbonneEnregistreur::TraiterTrace(ATrace);
  }

 private:
  std::vector<int>& FJournal;
};

class ServiceCommunication : public ::testing::Test {
 protected:
  IPtr<IAttente> FAttente = Creer<TAttenteBloquante>();
  IPtr<TAbonneEnregistreur> FAbonne = Creer<TAbonneEnregistreur>();

  // FAbonne is already subscribed on return. A test that needs another subscriber alone must clear
  // the list first, and services sharing FAbonne would mix their notifications in it.
  IPtr<TServiceExpose> NouveauService(IPtr<IPointDAttacheCanauxCommunication> APointDAttache) {
    auto service = Creer<TServiceExpose>(std::move(APointDAttache), FAttente, true);
    service->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(FAbonne));
    return service;
  }

  // Runs passes of the services until APret (5 s at most); the number of
  // passes that found actions.
  static bool Pomper(const std::vector<IServiceQuorlane*>& AServices, const std::function<bool()>& APret) {
    // The limit is ten seconds on a steady clock, so changes to the system time do not affect it.
    // The services are passed as raw pointers, and the caller's IPtrs must keep them alive
    // throughout.
    const auto echeance = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the deadline, so one that already holds gives true without
    // running a pass. False means that the time ran out.
    while (!APret()) {
      if (std::chrono::steady_clock::now() > echeance) return false;
      // Each service runs once per pass, before the turn of the main loop, so that two ends of a
      // connection advance together.
      for (IServiceQuorlane* service : AServices) service->Executer();
      TBouclePrincipale::ExecuterTour(20);
    }
    return true;
  }
};

TEST_F(ServiceCommunication, NumerosDEchangeDe1A2147483647SansJamais0) {
  auto service = NouveauService(ServeurTcpLocal());
  EXPECT_EQ(service->NouvelIdEchange(), 1);
  // Starting just below the largest int32_t reaches the wrap at once: 2147483646 gives 2147483647,
  // then 1, with 0 skipped.
  service->SetDernierIdEchange(2147483646);
  EXPECT_EQ(service->NouvelIdEchange(), 2147483647);
  EXPECT_EQ(service->NouvelIdEchange(), 1);
  EXPECT_EQ(service->NouvelIdEchange(), 2);
}

TEST_F(ServiceCommunication, DemandesDiffereesEncadrentLesActionsDuThreadGenre0DAbord) {
  std::vector<int> journal;
  auto service = NouveauService(ServeurTcpLocal());
  service->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(Creer<TAbonneJournal>(journal)));
  service->GetAbonnesDemandesDifferees()->AjouterAbonne(IPtr<IInterface>(Creer<TAbonneDemandesDifferees>(journal)));
  // Signalled in the order 1 then 0, so the expected journal cannot come from mere order of
  // arrival.
  service->SignalerDemandeDifferee(1);
  service->SignalerDemandeDifferee(0);
  EXPECT_TRUE(service->GetActif()) << "pending work keeps the service busy";
  // The proxy queues a trace as the communication thread would, though no thread was started.
  Creer<TProxyAbonneCommunication>(service->RecepteurActions())->TraiterTrace(u"{}");
  EXPECT_TRUE(service->Executer());
  // One pass delivers the request of kind 0, then the thread's action, then the request of kind 1.
  EXPECT_EQ(journal, (std::vector<int>{0, -1, 1}));
  EXPECT_FALSE(service->GetActif());
  // An idle pass also returns true, so the result does not tell whether there was work; the
  // unchanged journal does.
  EXPECT_TRUE(service->Executer());
  EXPECT_EQ(journal.size(), 3u);
}

TEST_F(ServiceCommunication, UnEnvoiSansThreadEstAbandonneEtVideLeTableau) {
  auto service = NouveauService(ServeurTcpLocal());
  std::vector<uint8_t> donnees{1, 2, 3};
  // The call takes the contents of the buffer even when the send is dropped, so a caller must not
  // count on the data afterwards. No notification reports the dropped send.
  service->DemanderEnvoiDonnees(0, donnees, service->NouvelIdEchange());
  EXPECT_TRUE(donnees.empty());
  EXPECT_TRUE(service->Executer());
  EXPECT_TRUE(FAbonne->Notifications().empty());
}

// Throws at the first received message only.
class TAbonneQuiEchoue : public TAbonneEnregistreur {
 public:
  void TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) override {
    if (!FEchoue) {
      // Set before throwing, so the next message goes through. The failing one never reaches the
      // base class and is therefore not recorded.
      FEchoue = true;
      throw Exception(u"abonné en échec");
    }
    TAbonneEnregistreur::TraiterReceptionDonnees(ACanal, ADonnees);
  }

 private:
  bool FEchoue = false;
};

TEST_F(ServiceCommunication, ExceptionDUnAbonneSortDeLActionEtLesSuivantesRestentEnFile) {
  auto service = NouveauService(ServeurTcpLocal());
  auto abonne = Creer<TAbonneQuiEchoue>();
  // Removes the fixture's subscriber, leaving the failing one alone to receive the actions.
  service->GetAbonnes()->ViderAbonnes();
  service->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(abonne));
  auto proxy = Creer<TProxyAbonneCommunication>(service->RecepteurActions());
  std::vector<uint8_t> premier{1}, second{2};
  proxy->TraiterReceptionDonnees(4, premier);
  proxy->TraiterReceptionDonnees(4, second);
  proxy->TraiterTrace(u"{}");
  EXPECT_EQ(service->NombreReveilsBoucle(), 1u) << "one wake-up for the batch";

  // The exception leaves Executer during the first message, with the second message and the trace
  // still queued.
  EXPECT_EQ(MessageLeve([&] { service->Executer(); }), u"abonné en échec");
  EXPECT_TRUE(service->GetActif()) << "the remaining actions are still pending";
  EXPECT_TRUE(service->Executer());
  const auto recus = abonne->DeGenre(GenreNotification::Reception);
  // Only the second message is recorded: the action that failed was consumed and is not delivered
  // again.
  ASSERT_EQ(recus.size(), 1u);
  EXPECT_EQ(recus[0].Donnees, std::vector<uint8_t>{2});
  EXPECT_EQ(abonne->DeGenre(GenreNotification::Trace).size(), 1u);
  // The count stays at one, so finishing the batch after the exception took no further wake-up.
  EXPECT_EQ(service->NombreReveilsBoucle(), 1u);
}

TEST_F(ServiceCommunication, ActivationPendantLArretDesServicesLeveArretEnCours) {
  auto service = NouveauService(ServeurTcpLocal());
  // Arreter and Finaliser are static, so their effect is not confined to this fixture. The check
  // between them is a non-fatal EXPECT, which lets Finaliser run even if the message differs.
  TServicesApplication::Arreter(dsiIdle);
  EXPECT_EQ(MessageLeve([&] { service->SetActifCommunication(true); }), u"Arrêt de l'application en cours...");
  TServicesApplication::Finaliser();
  EXPECT_FALSE(service->AvecThread());
}

TEST_F(ServiceCommunication, ClientDontLaConnexionEchoueSActivePuisSignaleLErreur) {
  // A port nobody listens on: the one of a server just stopped.
  platform::TAdresseSocket adresse;
  {
    auto serveur = ServeurTcpLocal();
    auto service = NouveauService(serveur);
    service->SetActifCommunication(true);
    // The listening address is read while the server is active and copied out, since the client
    // needs it after the server has gone.
    adresse = serveur->AdresseEcoute();
    service->SetActifCommunication(false);
  }
  // A separate subscriber keeps the client's notifications apart from those the short-lived server
  // left in FAbonne.
  auto abonne = Creer<TAbonneEnregistreur>();
  auto client = Creer<TServiceExpose>(Creer<TPointDAttacheClientSocket>(adresse), FAttente, true);
  client->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(abonne));
  // Activation does not raise although the connection will fail. The failure comes later as an
  // error notification, after the activation one, and the service then turns itself off.
  client->SetActifCommunication(true);
  ASSERT_TRUE(Pomper({client.Get()}, [&] { return !abonne->DeGenre(GenreNotification::Erreur).empty(); }));
  // The error may be seen before the service has finished stopping, so inactivity is waited for
  // separately.
  ASSERT_TRUE(Pomper({client.Get()}, [&] { return !client->GetActifCommunication(); }));
  EXPECT_EQ(abonne->Notifications().front().Genre, GenreNotification::Activation);
  EXPECT_EQ(abonne->DeGenre(GenreNotification::Desactivation).size(), 1u);
  EXPECT_FALSE(client->AvecThread());
}

TEST_F(ServiceCommunication, MessagesDansLesDeuxSensEntreServeurEtClientDansLOrdre) {
  constexpr int kNombre = 2000;
  auto serveur = ServeurTcpLocal();
  auto serviceServeur = NouveauService(serveur);
  serviceServeur->SetActifCommunication(true);
  ASSERT_TRUE(serviceServeur->GetActifCommunication());
  auto abonneClient = Creer<TAbonneEnregistreur>();
  auto client = Creer<TServiceExpose>(Creer<TPointDAttacheClientSocket>(serveur->AdresseEcoute()), FAttente, true);
  client->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(abonneClient));
  client->SetActifCommunication(true);
  const std::vector<IServiceQuorlane*> services{serviceServeur.Get(), client.Get()};
  // Both ends must have reported their channel before the identifiers are read; until then element
  // 0 of the filtered lists does not exist.
  ASSERT_TRUE(Pomper(services, [&] {
    return !FAbonne->DeGenre(GenreNotification::Ouverture).empty() &&
           !abonneClient->DeGenre(GenreNotification::Ouverture).empty();
  }));
  // Each side has its own identifier for the connection, so a send must use the one reported to
  // the sending service.
  const uint64_t canalServeur = FAbonne->DeGenre(GenreNotification::Ouverture)[0].Canal;
  const uint64_t canalClient = abonneClient->DeGenre(GenreNotification::Ouverture)[0].Canal;

  for (int i = 0; i < kNombre; ++i) {
    // The two bytes carry the index, low byte first, and the reply inverts the low byte to tell
    // the directions apart. For i = 300 the message is {44, 1} and the reply {211, 1}. With 2000
    // indices, no two messages in one direction are equal, so a swap or a loss shows.
    std::vector<uint8_t> message{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
    client->DemanderEnvoiDonnees(canalClient, message, client->NouvelIdEchange());
    std::vector<uint8_t> reponse{static_cast<uint8_t>(~i), static_cast<uint8_t>(i >> 8)};
    // Replies are sent with exchange number 0, which NouvelIdEchange never gives out. Only the
    // client's sends are matched by number below.
    serviceServeur->DemanderEnvoiDonnees(canalServeur, reponse, 0);
  }
  // The wait accepts at least the expected number, and the exact sizes are asserted afterwards so
  // that a duplicate fails the test instead of hanging it.
  ASSERT_TRUE(Pomper(services, [&] {
    return FAbonne->DeGenre(GenreNotification::Reception).size() >= kNombre &&
           abonneClient->DeGenre(GenreNotification::Reception).size() >= kNombre &&
           abonneClient->DeGenre(GenreNotification::Envoi).size() >= kNombre;
  }));
  const auto recusServeur = FAbonne->DeGenre(GenreNotification::Reception);
  const auto recusClient = abonneClient->DeGenre(GenreNotification::Reception);
  const auto envois = abonneClient->DeGenre(GenreNotification::Envoi);
  ASSERT_EQ(recusServeur.size(), size_t{kNombre});
  ASSERT_EQ(recusClient.size(), size_t{kNombre});
  for (int i = 0; i < kNombre; ++i) {
    ASSERT_EQ(recusServeur[i].Donnees, (std::vector<uint8_t>{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)}));
    ASSERT_EQ(recusClient[i].Donnees, (std::vector<uint8_t>{static_cast<uint8_t>(~i), static_cast<uint8_t>(i >> 8)}));
    // The client's numbering starts at 1, so send i is confirmed under i + 1, in the order of the
    // requests.
    ASSERT_EQ(envois[i].Nombre, i + 1);
  }
  // The server side received 2000 messages, so one wake-up per notification would break this
  // bound.
  EXPECT_LT(serviceServeur->NombreReveilsBoucle(), uint64_t{kNombre}) << "the main loop is woken once per batch";

  client->SetActifCommunication(false);
  serviceServeur->SetActifCommunication(false);
  EXPECT_FALSE(client->AvecThread());
  EXPECT_FALSE(serviceServeur->AvecThread());
  // FAbonne is subscribed only to the server's service, so the client's own deactivation is not
  // counted here.
  EXPECT_EQ(FAbonne->DeGenre(GenreNotification::Desactivation).size(), 1u);
}

// An attach point whose preparation raises: the communication thread dies.
class TPointDAttacheEnPanne : public TImplemente<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  TPointDAttacheEnPanne() : TImplemente(true) {}
  bool GetVerrouille() override { return FVerrouille; }
  // The lock value is kept so that it reads back as it was set; apart from Initialiser, the other
  // methods just return neutral values.
  void SetVerrouille(bool AVerrouille) override { FVerrouille = AVerrouille; }
  int32_t Initialiser(TSequenceurOperationsOverlapped&) override { throw Exception(u"panne du point d'attache"); }
  int32_t Finaliser() override { return 0; }
  int32_t OuvrirCanal(TSequenceurOperationsOverlapped&, TOverlapped*, std::vector<uint8_t>&, uint64_t&) override {
    return 0;
  }
  bool DecrireCanal(uint64_t, String&) override { return false; }
  int32_t FermerCanal(uint64_t) override { return 0; }
  bool EstEnModeMessage() override { return false; }
  bool EstErreurGrave(int32_t) override { return false; }

 private:
  bool FVerrouille = false;
};

TEST_F(ServiceCommunication, ExceptionNonGereeDuThreadSignaleeUneFoisSurLeCanalMoins1) {
  auto service = NouveauService(Creer<TPointDAttacheEnPanne>());
  // The exception raised by Initialiser comes back out of the activating call with its message
  // intact.
  EXPECT_EQ(MessageLeve([&] { service->SetActifCommunication(true); }), u"panne du point d'attache");
  const auto erreurs = FAbonne->DeGenre(GenreNotification::Erreur);
  // No pumping is needed: the error and the deactivation have already been delivered when the
  // activating call has thrown.
  ASSERT_EQ(erreurs.size(), 1u);
  EXPECT_EQ(erreurs[0].Canal, kCanalAucun);
  EXPECT_EQ(erreurs[0].Nombre, 0);
  EXPECT_EQ(FAbonne->DeGenre(GenreNotification::Desactivation).size(), 1u);
  EXPECT_FALSE(service->AvecThread());
}

// Moves half a second forward at each reading: a deadline passes without
// the test waiting it out.
class THorlogeQuiAvance : public TImplemente<TObjetInterfacable, IHorlogeTicks> {
 public:
  THorlogeQuiAvance() : TImplemente(true) {}
  // Time advances before it is returned, so the first reading is 1000500. A delay of 5000 ms would
  // pass after ten more readings, however little real time went by.
  int64_t GetTickCountMs() override { return FMaintenant += 500; }

 private:
  int64_t FMaintenant = 1000000;
};

TEST_F(ServiceCommunication, ArretAvecEcritureEnCoursForceLaFermetureApresLeDelai) {
  auto serveur = ServeurTcpLocal();
  // Built directly because NouveauService takes no clock, so FAbonne has to be subscribed by hand.
  auto service = Creer<TServiceExpose>(serveur, FAttente, true, Creer<THorlogeQuiAvance>());
  service->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(FAbonne));
  service->SetActifCommunication(true);
  test::TPairBrut pair;  // never reads
  ASSERT_EQ(pair.ConnecterTcp(serveur->AdresseEcoute()), platform::ERROR_SUCCESS);
  ASSERT_TRUE(Pomper({service.Get()}, [&] { return !FAbonne->DeGenre(GenreNotification::Ouverture).empty(); }));
  const uint64_t canal = FAbonne->DeGenre(GenreNotification::Ouverture)[0].Canal;
  // 32 MiB sent to a peer that never reads, so that the write is still in progress when the stop
  // is requested.
  std::vector<uint8_t> gros(32 * 1024 * 1024, 0x5A);
  service->DemanderEnvoiDonnees(canal, gros, service->NouvelIdEchange());

  // The stop must return by itself although the write cannot complete: once the clock passes the
  // delay, the channel is closed by force and the thread ends.
  service->SetActifCommunication(false);
  EXPECT_FALSE(service->GetActifCommunication());
  EXPECT_FALSE(service->AvecThread());
  EXPECT_TRUE(FAbonne->DeGenre(GenreNotification::Envoi).empty()) << "the write was cut short";
  // Even a forced stop announces the deactivation exactly once, before the call returns, since
  // nothing is pumped after it.
  EXPECT_EQ(FAbonne->DeGenre(GenreNotification::Desactivation).size(), 1u);
}

}  // namespace
}  // namespace ql::test_ServiceCommunication
