/*
 * Activates communication services over local TCP sockets, named pipes or small fake attach
 * points, and checks what their subscribers are told. Requests go from the test into the service;
 * activations, openings, receptions, confirmed sends and errors come back as notifications,
 * delivered when Executer runs a pass or when the main loop turns, depending on how the service is
 * executed. A typical test subscribes a recorder, activates, pumps until a condition on the
 * recorded notifications holds, then checks order, contents and counts. The subscription has to
 * come before the activation, or the first notifications would be missed. One disabled test is the
 * server side of an exchange and runs in a child process started by another test.
 */
#include "comm/transport/ServiceCommunication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <set>
#include <thread>
#include <string>

#include "comm/transport/PointDAttacheSockets.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/BouclePrincipale.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"

namespace ql::test_ServiceCommunication {
namespace {

using test::GenreNotification;
using test::ServeurTcpLocal;
using test::ServeurTube;
using test::TAbonneEnregistreur;

// Gives the tests the thread side's receiver and the numbering.
class TServiceExpose : public TServiceCommPointDAttache {
 public:
  using TServiceCommPointDAttache::TServiceCommPointDAttache;
  using TServiceCommPointDAttache::RecepteurActions;
  using TServiceCommPointDAttache::SetDernierIdEchange;
};

// Writes the genre of each deferred request into a journal the test owns. Another subscriber can
// write into the same vector, so the order between the two kinds of events becomes visible.
class TAbonneDemandesDifferees : public TImplemente<TObjetInterfacable, IAbonneServiceAvecDemandesDifferees> {
 public:
  TAbonneDemandesDifferees(std::vector<int>& AJournal) : TImplemente(true), FJournal(AJournal) {}
  void TraiterDemandeDifferee(uint8_t AGenre) override { FJournal.push_back(AGenre); }

 private:
  // Held by reference: the vector has to outlive the subscriber.
  std::vector<int>& FJournal;
};

// Notes the thread's events as -1 in the same journal.
class TAbonneJournal : public TAbonneEnregistreur {
 public:
  explicit TAbonneJournal(std::vector<int>& AJournal) : FJournal(AJournal) {}
  void TraiterTrace(const String& ATrace) override {
    // A genre is a uint8_t, so it is between 0 and 255 and -1 cannot be mistaken for one.
    FJournal.push_back(-1);
    TAbonneEnregistreur::TraiterTrace(ATrace);
  }

 private:
  std::vector<int>& FJournal;
};

// Runs passes of the services until APret; false when ADelai passed first.
// The delay only bounds a wait that fails: a loaded machine moving 16 MiB
// through a sanitized build may need far more than an idle one.
bool Pomper(const std::vector<IServiceQuorlane*>& AServices, const std::function<bool()>& APret,
            std::chrono::seconds ADelai = std::chrono::seconds(60)) {
  // The steady clock keeps the bound right even if the system time is changed during the wait.
  const auto echeance = std::chrono::steady_clock::now() + ADelai;
  // The condition is tested before the first pass, so one that already holds returns true without
  // running anything. APret is then called once per round, which lets a caller compare its
  // counters from one round to the next.
  while (!APret()) {
    // The deadline is looked at only between rounds; a pass that takes long is not interrupted.
    if (std::chrono::steady_clock::now() > echeance) return false;
    for (IServiceQuorlane* service : AServices) service->Executer();
    // The loop turns even when AServices is empty. Services executed on the main loop rely on
    // this, since nobody calls Executer for them.
    TBouclePrincipale::ExecuterTour(20);
  }
  return true;
}

// Shares one recorder, FAbonne, between the services made by NouveauService. A test with two live
// services gives the second one a recorder of its own when it must tell their notifications apart.
class ServiceCommunication : public ::testing::Test {
 protected:
  IPtr<IAttente> FAttente = Creer<TAttenteBloquante>();
  IPtr<TAbonneEnregistreur> FAbonne = Creer<TAbonneEnregistreur>();

  // Returns a service that is not yet active but already has FAbonne as a subscriber, so a test
  // can activate it at once and still record the very first notification.
  IPtr<TServiceExpose> NouveauService(
      IPtr<IPointDAttacheCanauxCommunication> APointDAttache,
      ExecutionServiceCommunication AExecution = ExecutionServiceCommunication::Automatique) {
    // The fourth argument is the place of the clock; null here, while the test of the forced stop
    // passes one that runs fast.
    auto service = Creer<TServiceExpose>(std::move(APointDAttache), FAttente, true, nullptr, AExecution);
    service->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(FAbonne));
    return service;
  }
};

// Setting the last number to 2147483646 makes the next one 2147483647, the largest int32_t. The
// one after it is 1: the numbering goes neither to 0 nor to negative values, and 0 stays free for
// the sends that other tests here leave unnumbered.
TEST_F(ServiceCommunication, NumerosDEchangeDe1A2147483647SansJamais0) {
  auto service = NouveauService(ServeurTcpLocal());
  EXPECT_EQ(service->NouvelIdEchange(), 1);
  service->SetDernierIdEchange(2147483646);
  EXPECT_EQ(service->NouvelIdEchange(), 2147483647);
  EXPECT_EQ(service->NouvelIdEchange(), 1);
  EXPECT_EQ(service->NouvelIdEchange(), 2);
}

// The requests are signalled as 1 then 0, yet the journal reads 0, -1, 1. A pass handles genre 0
// first, then the actions queued from the thread side, then genre 1, whatever the order of the
// signals.
TEST_F(ServiceCommunication, DemandesDiffereesEncadrentLesActionsDuThreadGenre0DAbord) {
  std::vector<int> journal;
  auto service = NouveauService(ServeurTcpLocal());
  service->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(Creer<TAbonneJournal>(journal)));
  service->GetAbonnesDemandesDifferees()->AjouterAbonne(IPtr<IInterface>(Creer<TAbonneDemandesDifferees>(journal)));
  service->SignalerDemandeDifferee(1);
  service->SignalerDemandeDifferee(0);
  EXPECT_TRUE(service->GetActif()) << "pending work keeps the service busy";
  // The proxy stands in for the communication thread: it queues the trace with the service's
  // receiver, and the subscribers hear of it only in the Executer below.
  Creer<TProxyAbonneCommunication>(service->RecepteurActions())->TraiterTrace(u"{}");
  EXPECT_TRUE(service->Executer());
  EXPECT_EQ(journal, (std::vector<int>{0, -1, 1}));
  EXPECT_FALSE(service->GetActif());
  // A pass with nothing pending still returns true, and the journal keeps its three entries.
  EXPECT_TRUE(service->Executer());
  EXPECT_EQ(journal.size(), 3u);
}

// The service was never activated, so the numbered send has no thread to go to. It is dropped
// without an error or a confirmation.
TEST_F(ServiceCommunication, UnEnvoiSansThreadEstAbandonneEtVideLeTableau) {
  auto service = NouveauService(ServeurTcpLocal());
  std::vector<uint8_t> donnees{1, 2, 3};
  service->DemanderEnvoiDonnees(0, donnees, service->NouvelIdEchange());
  // The request takes the bytes out of the caller's vector even when the send is dropped. That is
  // why the loops elsewhere build a new vector for each send, and why an expected value must be
  // computed before the request.
  EXPECT_TRUE(donnees.empty());
  EXPECT_TRUE(service->Executer());
  EXPECT_TRUE(FAbonne->Notifications().empty());
}

// Throws at the first received message only.
class TAbonneQuiEchoue : public TAbonneEnregistreur {
 public:
  void TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) override {
    if (!FEchoue) {
      // Set before the throw, otherwise the second message would fail as well.
      FEchoue = true;
      throw Exception(u"abonné en échec");
    }
    TAbonneEnregistreur::TraiterReceptionDonnees(ACanal, ADonnees);
  }

 private:
  bool FEchoue = false;
};

// Queues three actions and lets the first one raise. The exception leaves Executer, the action
// that raised is not run again, and the other two wait for the next pass.
TEST_F(ServiceCommunication, ExceptionDUnAbonneSortDeLActionEtLesSuivantesRestentEnFile) {
  auto service = NouveauService(ServeurTcpLocal());
  auto abonne = Creer<TAbonneQuiEchoue>();
  // Removes the shared recorder, so that the failing subscriber is the only one to receive the
  // messages.
  service->GetAbonnes()->ViderAbonnes();
  service->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(abonne));
  auto proxy = Creer<TProxyAbonneCommunication>(service->RecepteurActions());
  std::vector<uint8_t> premier{1}, second{2};
  proxy->TraiterReceptionDonnees(4, premier);
  proxy->TraiterReceptionDonnees(4, second);
  proxy->TraiterTrace(u"{}");
  EXPECT_EQ(service->NombreReveilsBoucle(), 1u) << "one wake-up for the batch";

  // The message raised by the subscriber comes out of Executer unchanged.
  EXPECT_EQ(MessageLeve([&] { service->Executer(); }), u"abonné en échec");
  EXPECT_TRUE(service->GetActif()) << "the remaining actions are still pending";
  EXPECT_TRUE(service->Executer());
  const auto recus = abonne->DeGenre(GenreNotification::Reception);
  // Only {2} was recorded: {1} was consumed by the pass that failed and is not delivered a second
  // time.
  ASSERT_EQ(recus.size(), 1u);
  EXPECT_EQ(recus[0].Donnees, std::vector<uint8_t>{2});
  EXPECT_EQ(abonne->DeGenre(GenreNotification::Trace).size(), 1u);
  // The actions left over did not wake the loop again; the count is still that of the first batch.
  EXPECT_EQ(service->NombreReveilsBoucle(), 1u);
}

// While the application's services are stopping, an activation is refused by an exception in the
// caller and leaves no channel served.
TEST_F(ServiceCommunication, ActivationPendantLArretDesServicesLeveArretEnCours) {
  auto service = NouveauService(ServeurTcpLocal());
  TServicesApplication::Arreter(dsiIdle);
  EXPECT_EQ(MessageLeve([&] { service->SetActifCommunication(true); }), u"Arrêt de l'application en cours...");
  TServicesApplication::Finaliser();
  EXPECT_FALSE(service->CanauxServis());
}

// A refused connection does not make the activation raise. The client is first notified as active,
// then gets an error, and then becomes inactive without being asked.
TEST_F(ServiceCommunication, ClientDontLaConnexionEchoueSActivePuisSignaleLErreur) {
  // A port nobody listens on: the one of a server just stopped.
  platform::TAdresseSocket adresse;
  {
    auto serveur = ServeurTcpLocal();
    auto service = NouveauService(serveur);
    service->SetActifCommunication(true);
    // Read while the server is still listening; the address is then reused once nobody listens
    // there.
    adresse = serveur->AdresseEcoute();
    service->SetActifCommunication(false);
  }
  // The server above already recorded its own activation and stop in FAbonne, so the client needs
  // a separate recorder for the counts below to be its own.
  auto abonne = Creer<TAbonneEnregistreur>();
  auto client = Creer<TServiceExpose>(Creer<TPointDAttacheClientSocket>(adresse), FAttente, true);
  client->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(abonne));
  client->SetActifCommunication(true);
  ASSERT_TRUE(Pomper({client.Get()}, [&] { return !abonne->DeGenre(GenreNotification::Erreur).empty(); }));
  // A second wait is needed because the error is notified before the service has become inactive.
  ASSERT_TRUE(Pomper({client.Get()}, [&] { return !client->GetActifCommunication(); }));
  EXPECT_EQ(abonne->Notifications().front().Genre, GenreNotification::Activation);
  EXPECT_EQ(abonne->DeGenre(GenreNotification::Desactivation).size(), 1u);
  EXPECT_FALSE(client->CanauxServis());
}

// Sends 2000 messages each way at the same time and checks that both sides receive them whole and
// in order, and that the client's sends are confirmed in the order of their numbers.
TEST_F(ServiceCommunication, MessagesDansLesDeuxSensEntreServeurEtClientDansLOrdre) {
  constexpr int kNombre = 2000;
  auto serveur = ServeurTcpLocal();
  auto serviceServeur = NouveauService(serveur);
  serviceServeur->SetActifCommunication(true);
  ASSERT_TRUE(serviceServeur->GetActifCommunication());
  auto abonneClient = Creer<TAbonneEnregistreur>();
  // The server has to be active before this line, because the client is built with the address it
  // listens on.
  auto client = Creer<TServiceExpose>(Creer<TPointDAttacheClientSocket>(serveur->AdresseEcoute()), FAttente, true);
  client->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(abonneClient));
  client->SetActifCommunication(true);
  const std::vector<IServiceQuorlane*> services{serviceServeur.Get(), client.Get()};
  ASSERT_TRUE(Pomper(services, [&] {
    return !FAbonne->DeGenre(GenreNotification::Ouverture).empty() &&
           !abonneClient->DeGenre(GenreNotification::Ouverture).empty();
  }));
  const uint64_t canalServeur = FAbonne->DeGenre(GenreNotification::Ouverture)[0].Canal;
  const uint64_t canalClient = abonneClient->DeGenre(GenreNotification::Ouverture)[0].Canal;

  for (int i = 0; i < kNombre; ++i) {
    // The index is split into its low and high bytes, and the reply inverts the low one. For i =
    // 300 the request is {44, 1} and the reply {211, 1}, so a message lost, repeated or sent the
    // wrong way shows up.
    std::vector<uint8_t> message{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
    client->DemanderEnvoiDonnees(canalClient, message, client->NouvelIdEchange());
    std::vector<uint8_t> reponse{static_cast<uint8_t>(~i), static_cast<uint8_t>(i >> 8)};
    // The replies carry the number 0, so the wait below counts confirmations for the client only.
    serviceServeur->DemanderEnvoiDonnees(canalServeur, reponse, 0);
  }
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
    // A new service numbers from 1 and each send took one number, so confirmation i carries i + 1.
    ASSERT_EQ(envois[i].Nombre, i + 1);
  }
  // The server had at least 2000 receptions to deliver. Fewer wake-ups than that means that
  // several notifications shared one.
  EXPECT_LT(serviceServeur->NombreReveilsBoucle(), uint64_t{kNombre}) << "the main loop is woken once per batch";

  client->SetActifCommunication(false);
  serviceServeur->SetActifCommunication(false);
  EXPECT_FALSE(client->CanauxServis());
  EXPECT_FALSE(serviceServeur->CanauxServis());
  EXPECT_EQ(FAbonne->DeGenre(GenreNotification::Desactivation).size(), 1u);
}

// An attach point whose preparation raises: the communication thread dies.
class TPointDAttacheEnPanne : public TImplemente<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  TPointDAttacheEnPanne() : TImplemente(true) {}
  bool GetVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool AVerrouille) override { FVerrouille = AVerrouille; }
  // Raises on the communication thread while the service is being activated; the message has to
  // reach the thread that asked for the activation.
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

// The failure of the thread is seen in two ways: as an exception in the caller of
// SetActifCommunication, and as a single error on kCanalAucun with the number 0, along with one
// deactivation. Nothing is pumped here, so the notifications were delivered before the call gave
// up.
TEST_F(ServiceCommunication, ExceptionNonGereeDuThreadSignaleeUneFoisSurLeCanalMoins1) {
  auto service = NouveauService(Creer<TPointDAttacheEnPanne>());
  EXPECT_EQ(MessageLeve([&] { service->SetActifCommunication(true); }), u"panne du point d'attache");
  const auto erreurs = FAbonne->DeGenre(GenreNotification::Erreur);
  ASSERT_EQ(erreurs.size(), 1u);
  EXPECT_EQ(erreurs[0].Canal, kCanalAucun);
  EXPECT_EQ(erreurs[0].Nombre, 0);
  EXPECT_EQ(FAbonne->DeGenre(GenreNotification::Desactivation).size(), 1u);
  EXPECT_FALSE(service->CanauxServis());
}

// An attach point that makes one channel at once, refuses it when it is
// described, and fails to close it; every other open is refused at once.
class TPointDAttacheFermetureEnEchec : public TImplemente<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  static constexpr uint64_t kCanal = 7;

  TPointDAttacheFermetureEnEchec() : TImplemente(true) {}
  bool GetVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool AVerrouille) override { FVerrouille = AVerrouille; }
  int32_t Initialiser(TSequenceurOperationsOverlapped&) override { return 0; }
  int32_t Finaliser() override { return 0; }
  int32_t OuvrirCanal(TSequenceurOperationsOverlapped&, TOverlapped*, std::vector<uint8_t>&, uint64_t& ACanal) override {
    // The counter is compared before it is incremented: the first call finds 0 and gives channel
    // 7, and later calls find 1 or more and are refused. ACanal is left untouched on a refusal.
    if (FOuvertures++ > 0) return platform::ERROR_ACCESS_DENIED;
    ACanal = kCanal;
    return 0;
  }
  bool DecrireCanal(uint64_t, String&) override { return false; }
  // This code is 5, which is the 0x00000005 the test looks for in the error text.
  int32_t FermerCanal(uint64_t) override { return platform::ERROR_ACCESS_DENIED; }
  bool EstEnModeMessage() override { return false; }
  bool EstErreurGrave(int32_t) override { return false; }

 private:
  bool FVerrouille = false;
  int32_t FOuvertures = 0;
};

TEST_F(ServiceCommunication, ARefusedChannelWhoseCloseFailsIsReported) {
  auto service = NouveauService(Creer<TPointDAttacheFermetureEnEchec>());
  service->SetActifCommunication(true);
  // Looks for the channel and the start of the text together, because the refused opens can report
  // errors of their own. The end of the text is not compared.
  auto fermetureSignalee = [&] {
    for (const test::TNotification& erreur : FAbonne->DeGenre(GenreNotification::Erreur))
      if (erreur.Canal == TPointDAttacheFermetureEnEchec::kCanal &&
          erreur.Texte.starts_with(u"Erreur de déconnexion (0x00000005)"))
        return true;
    return false;
  };
  EXPECT_TRUE(Pomper({service.Get()}, fermetureSignalee));
  service->SetActifCommunication(false);
  EXPECT_FALSE(service->CanauxServis());
}

// Moves half a second forward at each reading: a deadline passes without
// the test waiting it out.
class THorlogeQuiAvance : public TImplemente<TObjetInterfacable, IHorlogeTicks> {
 public:
  THorlogeQuiAvance() : TImplemente(true) {}
  // Returns the value after the step: the first reading is 1000500, the second 1001000. A delay of
  // a few seconds is therefore over after a handful of readings.
  int64_t GetTickCountMs() override { return FMaintenant += 500; }

 private:
  int64_t FMaintenant = 1000000;
};

// Stops a service whose write cannot finish because the peer does not read. The stop has to give
// up after its delay, close the channel and leave the send unconfirmed.
TEST_F(ServiceCommunication, ArretAvecEcritureEnCoursForceLaFermetureApresLeDelai) {
  auto serveur = ServeurTcpLocal();
  // Built directly rather than with NouveauService in order to pass the clock, so the recorder has
  // to be subscribed by hand.
  auto service = Creer<TServiceExpose>(serveur, FAttente, true, Creer<THorlogeQuiAvance>());
  service->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(FAbonne));
  service->SetActifCommunication(true);
  test::TPairBrut pair;  // never reads
  ASSERT_EQ(pair.ConnecterTcp(serveur->AdresseEcoute()), platform::ERROR_SUCCESS);
  ASSERT_TRUE(Pomper({service.Get()}, [&] { return !FAbonne->DeGenre(GenreNotification::Ouverture).empty(); }));
  const uint64_t canal = FAbonne->DeGenre(GenreNotification::Ouverture)[0].Canal;
  // Large enough that the socket buffers are not expected to hold it, which keeps the write
  // pending when the stop is asked.
  std::vector<uint8_t> gros(32 * 1024 * 1024, 0x5A);
  service->DemanderEnvoiDonnees(canal, gros, service->NouvelIdEchange());

  // The checks follow without any pumping: when the call returns, the channels are no longer
  // served and the deactivation has been notified.
  service->SetActifCommunication(false);
  EXPECT_FALSE(service->GetActifCommunication());
  EXPECT_FALSE(service->CanauxServis());
  EXPECT_TRUE(FAbonne->DeGenre(GenreNotification::Envoi).empty()) << "the write was cut short";
  EXPECT_EQ(FAbonne->DeGenre(GenreNotification::Desactivation).size(), 1u);
}

// Pipe servers, and a server in another process.
class ServiceCommunicationTubes : public ServiceCommunication {
 protected:
  test::TTubeDeTest FTube;
  // Initialised from FTube, so it has to stay declared after it: members are initialised in the
  // order of their declarations.
  const std::string FNom = FTube.Nom;
};

// What activating a pipe server raises when another server holds the name:
// the errors of its two opens.
constexpr char16_t kErreurNomDejaServi[] =
    u"Erreur de connexion (0x00000005) : Accès refusé\r\nErreur de connexion (0x00000005) : Accès refusé";

// Two services ask for the same pipe name. The second must fail without disturbing the first,
// which still accepts a client afterwards.
TEST_F(ServiceCommunicationTubes, UnServeurSurUnNomDejaServiNeSActivePasEtLeveLesErreurs) {
  auto premier = NouveauService(ServeurTube(FNom));
  premier->SetActifCommunication(true);
  auto abonne = Creer<TAbonneEnregistreur>();
  auto second = Creer<TServiceExpose>(ServeurTube(FNom), FAttente, true);
  second->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(abonne));

  // Both errors come out in one exception, joined by a line break, while the subscriber gets them
  // as two separate notifications.
  EXPECT_EQ(MessageLeve([&] { second->SetActifCommunication(true); }), kErreurNomDejaServi);
  EXPECT_FALSE(second->GetActifCommunication());
  EXPECT_FALSE(second->CanauxServis());
  EXPECT_TRUE(abonne->DeGenre(GenreNotification::Activation).empty());
  EXPECT_EQ(abonne->DeGenre(GenreNotification::Erreur).size(), 2u);
  // A deactivation is notified although no activation was: a subscriber cannot assume that the two
  // come in pairs.
  EXPECT_EQ(abonne->DeGenre(GenreNotification::Desactivation).size(), 1u);

  // The name is still the first server's.
  test::TPairBrut client;
  ASSERT_EQ(client.ConnecterTube(FNom), platform::ERROR_SUCCESS);
  ASSERT_TRUE(Pomper({premier.Get()}, [&] { return !FAbonne->DeGenre(GenreNotification::Ouverture).empty(); }));
  premier->SetActifCommunication(false);
}

constexpr char kVariableNomTubeService[] = "QL_TEST_NOM_TUBE_SERVICE";
constexpr uint32_t kMessagesParSens = 10000;
// The two directions use different values, so a message longer than its four index bytes differs
// from the one of the same index in the other direction.
constexpr uint8_t kSensClientServeur = 0x11;
constexpr uint8_t kSensServeurClient = 0xA7;

// Message AIndice of one direction: its index, then up to 250 bytes that
// depend on both, so that frames end anywhere in the reads.
std::vector<uint8_t> MessageDuSens(uint32_t AIndice, uint8_t ASens) {
  // The length goes from 4 to 254 bytes and starts over every 251 messages: index 0 gives 4 bytes,
  // index 250 gives 254, index 251 gives 4 again.
  std::vector<uint8_t> message(4 + AIndice % 251);
  // The index is written with its low byte first.
  for (size_t i = 0; i < 4; ++i) message[i] = static_cast<uint8_t>(AIndice >> (8 * i));
  // Reduced modulo 256 by the cast. For index 1 and direction 0x11 there is one such byte, 0x11 +
  // 7 + 4 = 0x1C, and the whole message is {1, 0, 0, 0, 0x1C}.
  for (size_t i = 4; i < message.size(); ++i) message[i] = static_cast<uint8_t>(ASens + AIndice * 7 + i);
  return message;
}

// One side of the exchange, on the main thread: checks each message received
// against the next one expected and each confirmed send against the next
// exchange number.
class TAbonneEchange : public TImplemente<TObjetInterfacable, IAbonneCommunication> {
 public:
  explicit TAbonneEchange(uint8_t ASensRecu) : TImplemente(true), FSensRecu(ASensRecu) {}

  void TraiterActivation() override { ++Notifications; }
  void TraiterDesactivation() override { ++Notifications; }
  void TraiterOuvertureCanal(uint64_t ACanal, const String&) override {
    ++Notifications;
    // Keeps the first channel opened; later openings do not replace it.
    if (Canal == kCanalAucun) Canal = ACanal;
  }
  void TraiterFermetureCanal(uint64_t ACanal) override {
    ++Notifications;
    // Other channels of the service may close too, so only the closing of the one kept counts, and
    // once seen it stays true.
    Ferme = Ferme || ACanal == Canal;
  }
  void TraiterEnvoiDonnees(uint64_t, int32_t AIdEchange) override {
    ++Notifications;
    // The first confirmation is expected to carry 1. This holds only if the service is new and all
    // its sends are numbered, as EnvoyerMessagesDuSens does.
    Desordres += AIdEchange != ++Envois;
  }
  void TraiterReceptionDonnees(uint64_t, std::vector<uint8_t>& ADonnees) override {
    ++Notifications;
    // The expected index advances even when the message is wrong. One lost message therefore
    // shifts all those after it, and each of them counts as out of order.
    Desordres += ADonnees != MessageDuSens(Recus++, FSensRecu);
  }
  void TraiterErreur(uint64_t, const String&, int32_t) override {
    ++Notifications;
    ++Erreurs;
  }
  void TraiterTrace(const String&) override { ++Notifications; }

  // What both sides must end with.
  std::string Bilan() const {
    // Also the line the child process sends to its parent, which compares it as text with
    // kBilanEchange: changing the wording here means changing it there.
    return "recus " + std::to_string(Recus) + " envois " + std::to_string(Envois) + " desordres " +
           std::to_string(Desordres) + " erreurs " + std::to_string(Erreurs);
  }
  // Looks at the quantities only; whether the contents and the order were right is judged by
  // Bilan.
  bool Complet() const { return Recus >= kMessagesParSens && Envois >= static_cast<int32_t>(kMessagesParSens); }

  // Counts the notifications of all kinds, so that a change in it between two rounds tells that a
  // pass had something to deliver.
  uint64_t Notifications = 0;
  uint64_t Canal = kCanalAucun;
  bool Ferme = false;
  uint32_t Recus = 0;
  int32_t Envois = 0;
  uint32_t Desordres = 0;
  uint32_t Erreurs = 0;

 private:
  uint8_t FSensRecu;
};

// Both directions carry the same number of messages, so one text serves for the client and for the
// server.
const std::string kBilanEchange = "recus " + std::to_string(kMessagesParSens) + " envois " +
                                  std::to_string(kMessagesParSens) + " desordres 0 erreurs 0";

void EnvoyerMessagesDuSens(IServiceCommunication& AService, uint64_t ACanal, uint8_t ASens) {
  for (uint32_t i = 0; i < kMessagesParSens; ++i) {
    std::vector<uint8_t> message = MessageDuSens(i, ASens);
    // One number is taken per message in the order of sending, which gives 1 to 10000 on a service
    // that has sent nothing yet.
    AService.DemanderEnvoiDonnees(ACanal, message, AService.NouvelIdEchange());
  }
}

// The role: serves the pipe named by the environment, sends its messages as
// soon as the client is there, and stops once the client has closed; its
// last line is its account of the exchange.
TEST_F(ServiceCommunication, DISABLED_RoleServeurTube) {
  const char* nom = std::getenv(kVariableNomTubeService);
  ASSERT_NE(nom, nullptr);
  auto abonne = Creer<TAbonneEchange>(kSensClientServeur);
  auto service = Creer<TServiceExpose>(ServeurTube(nom), FAttente, true);
  service->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(abonne));
  service->SetActifCommunication(true);
  // Sent only after the activation: the parent takes this line to mean that the pipe name is
  // already served.
  test::SignalerAuParent("pret");
  ASSERT_TRUE(Pomper({service.Get()}, [&] { return abonne->Canal != kCanalAucun; }, std::chrono::seconds(60)));
  EnvoyerMessagesDuSens(*service, abonne->Canal, kSensServeurClient);
  // The client closes once it has received and confirmed everything, so this waits for the end of
  // both directions and not only of the server's own sends.
  ASSERT_TRUE(Pomper({service.Get()}, [&] { return abonne->Ferme; }, std::chrono::seconds(120)));
  service->SetActifCommunication(false);
  EXPECT_FALSE(service->CanauxServis());
  test::SignalerAuParent(abonne->Bilan());
}

// Notes, at each notification, which wake-up of the main loop it came with:
// on the main loop no wake-up happens within a pass, so the distinct values
// are the passes that found actions.
class TAbonneEchangeReveils : public TAbonneEchange {
 public:
  using TAbonneEchange::TAbonneEchange;
  void TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) override {
    // The set keeps one entry per wake-up, however many messages were delivered with it.
    if (Service != nullptr) Reveils.insert(Service->NombreReveilsBoucle());
    TAbonneEchange::TraiterReceptionDonnees(ACanal, ADonnees);
  }
  void TraiterEnvoiDonnees(uint64_t ACanal, int32_t AIdEchange) override {
    if (Service != nullptr) Reveils.insert(Service->NombreReveilsBoucle());
    TAbonneEchange::TraiterEnvoiDonnees(ACanal, AIdEchange);
  }
  // Not owned, and null until the test sets it, which is done before the client is activated.
  TServiceCommPointDAttache* Service = nullptr;
  std::set<uint64_t> Reveils;
};

// The server in another process serves on its main loop; the client on a
// thread (Pomper's passes take its events) or on its main loop (passes
// posted there, Pomper only runs the loop).
class ServiceCommunicationAutreProcessus : public ServiceCommunicationTubes,
                                           public ::testing::WithParamInterface<ExecutionServiceCommunication> {};

// Exchanges 10000 messages each way with a child process, once for each way of executing the
// client, then checks the accounts of both sides and that the main loop was woken per batch and
// not per message.
TEST_P(ServiceCommunicationAutreProcessus, TenThousandMessagesEachWayWithAServerInAnotherProcess) {
  const bool surBoucle = GetParam() == ExecutionServiceCommunication::BouclePrincipale;
  // Set before the child is started, since the child reads the pipe name from its environment.
  TVariableEnvironnementTemporaire nom(kVariableNomTubeService, FNom.c_str());
  auto enfant = test::LancerRoleEnfant("ServiceCommunication.DISABLED_RoleServeurTube");
  ASSERT_EQ(test::LigneRoleEnfant(*enfant), "pret");
  // A server in this process is refused with the same two errors, which shows that the name is
  // held by the child. Its notifications go to FAbonne and not to the client's subscriber.
  EXPECT_EQ(MessageLeve([&] { NouveauService(ServeurTube(FNom))->SetActifCommunication(true); }),
            kErreurNomDejaServi);

  auto abonne = Creer<TAbonneEchangeReveils>(kSensServeurClient);
  auto client = Creer<TServiceExpose>(Creer<TPointDAttacheClientTubeNomme>(Utf8VersString(FNom), kGenericReadWrite, 0),
                                      FAttente, true, nullptr, GetParam());
  ASSERT_EQ(client->SurBouclePrincipale(), surBoucle);
  abonne->Service = client.Get();
  client->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(abonne));
  client->SetActifCommunication(true);
  // Empty when the client runs on the main loop, where its passes come from the loop itself.
  const std::vector<IServiceQuorlane*> passes = surBoucle ? std::vector<IServiceQuorlane*>{} : std::vector{
                                                                                                 static_cast<IServiceQuorlane*>(client.Get())};
  ASSERT_TRUE(Pomper(passes, [&] { return abonne->Canal != kCanalAucun; }));

  // Each wake-up of the main loop is followed by a pass that finds the batch
  // it announced: never more wake-ups than such passes (plus one in flight).
  const uint64_t reveilsAvant = client->NombreReveilsBoucle();
  uint64_t passesAvecActions = 0;
  EnvoyerMessagesDuSens(*client, abonne->Canal, kSensClientServeur);
  ASSERT_TRUE(Pomper(
      passes,
      [&, notifications = abonne->Notifications]() mutable {
        // Adds 1 when the count moved since the previous call, that is, when the round just run
        // delivered something. The capture starts from the count at the time of the sends and is
        // updated at each call, hence the mutable lambda.
        passesAvecActions += abonne->Notifications != notifications;
        notifications = abonne->Notifications;
        return abonne->Complet();
      },
      std::chrono::seconds(120)));
  EXPECT_EQ(abonne->Bilan(), kBilanEchange);
  // On the main loop one round of Pomper may contain several passes, so counting rounds would give
  // too few. The distinct wake-up numbers seen during the notifications are used instead.
  if (surBoucle) passesAvecActions = abonne->Reveils.size();
  EXPECT_LE(client->NombreReveilsBoucle() - reveilsAvant, passesAvecActions + 1);
  EXPECT_LT(passesAvecActions, uint64_t{kMessagesParSens}) << "messages come in batches";

  // Has to come before the child's account is read: the child waits for this closing before it
  // stops and reports.
  client->SetActifCommunication(false);
  EXPECT_FALSE(client->CanauxServis());
  EXPECT_EQ(test::LigneRoleEnfant(*enfant), kBilanEchange);
  // Zero means that the checks made in the child passed as well.
  EXPECT_EQ(enfant->Attendre(), 0);
}

INSTANTIATE_TEST_SUITE_P(Execution, ServiceCommunicationAutreProcessus,
                         ::testing::Values(ExecutionServiceCommunication::Thread,
                                           ExecutionServiceCommunication::BouclePrincipale));

// Delegates to an attach point and tells the test when the sequencer's loop
// is over (it finalises the attach point then): requests made from then on
// stay queued in the thread. The thread then waits until Liberer (10 s at
// most) before it reports the deactivation.
class TPointDAttacheTemoinFin : public TImplemente<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  explicit TPointDAttacheTemoinFin(IPtr<IPointDAttacheCanauxCommunication> AInterne)
      : TImplemente(true), FInterne(std::move(AInterne)) {}

  // To be called once: a promise gives out its future a single time.
  std::future<void> Fin() { return FFin.get_future(); }
  void Liberer() { FLiberation.set_value(); }

  bool GetVerrouille() override { return FInterne->GetVerrouille(); }
  void SetVerrouille(bool AVerrouille) override { FInterne->SetVerrouille(AVerrouille); }
  int32_t Initialiser(TSequenceurOperationsOverlapped& APort) override { return FInterne->Initialiser(APort); }
  int32_t Finaliser() override {
    // The inner attach point is finalised first, so whoever waits on Fin finds that work done.
    const int32_t code = FInterne->Finaliser();
    FFin.set_value();
    // Holds the communication thread here. The bound lets the thread end even if Liberer is never
    // called.
    FLiberation.get_future().wait_for(std::chrono::seconds(10));
    return code;
  }
  int32_t OuvrirCanal(TSequenceurOperationsOverlapped& APort, TOverlapped* AOverlapped, std::vector<uint8_t>& ATampon,
                      uint64_t& ACanal) override {
    return FInterne->OuvrirCanal(APort, AOverlapped, ATampon, ACanal);
  }
  bool DecrireCanal(uint64_t ACanal, String& ADescription) override {
    return FInterne->DecrireCanal(ACanal, ADescription);
  }
  int32_t FermerCanal(uint64_t ACanal) override { return FInterne->FermerCanal(ACanal); }
  bool EstEnModeMessage() override { return FInterne->EstEnModeMessage(); }
  bool EstErreurGrave(int32_t ACode) override { return FInterne->EstErreurGrave(ACode); }

 private:
  IPtr<IPointDAttacheCanauxCommunication> FInterne;
  std::promise<void> FFin;
  std::promise<void> FLiberation;
};

// Runs AAction when the activation reaches the subscribers.
class TAbonneActivationAction : public TAbonneEnregistreur {
 public:
  explicit TAbonneActivationAction(std::function<void()> AAction) : FAction(std::move(AAction)) {}
  void TraiterActivation() override {
    // Recorded before the action runs. The action releases the thread, which then reports the
    // deactivation, so the activation is sure to be noted first.
    TAbonneEnregistreur::TraiterActivation();
    FAction();
  }

 private:
  std::function<void()> FAction;
};

// Frees a service that still has requests queued. Each numbered send must end in an error on its
// own channel, while the unnumbered send and the request to close a channel leave no trace.
TEST_F(ServiceCommunicationTubes, LiberationAvecEnvoisEnFileSignaleChaqueEnvoiNumeroteInterrompu) {
  // A client of a pipe no one serves: its loop ends by itself, and its
  // activation is delivered only while the service is freed, before the
  // thread reports the deactivation: the service is active again then.
  auto pointDAttache = Creer<TPointDAttacheTemoinFin>(
      Creer<TPointDAttacheClientTubeNomme>(Utf8VersString(FNom), kGenericReadWrite, 0));
  std::future<void> fin = pointDAttache->Fin();
  // The activation, once delivered, releases the thread held in Finaliser; this is what puts the
  // service in its active state while it is being freed.
  auto abonne = Creer<TAbonneActivationAction>([&] { pointDAttache->Liberer(); });
  {
    auto service = Creer<TServiceExpose>(pointDAttache, FAttente, true, nullptr, ExecutionServiceCommunication::Thread);
    service->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(abonne));
    service->Demarrer();
    // The requests must come after the loop has ended. Made earlier, they could be handled by the
    // loop instead of staying queued.
    ASSERT_EQ(fin.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    std::vector<uint8_t> premier{1}, second{2}, troisieme{3};
    // This send takes the number 1 and the one on channel 8 the number 2. These are the two
    // interruptions expected at the end, in that order.
    service->DemanderEnvoiDonnees(7, premier, service->NouvelIdEchange());
    service->DemanderEnvoiDonnees(7, second, 0);
    service->DemanderFermetureCanal(7, u"raison", 1);
    service->DemanderEnvoiDonnees(8, troisieme, service->NouvelIdEchange());
  }
  // The service was freed at the end of the block above, so the list is complete and no pumping is
  // needed.
  const auto notifications = abonne->Notifications();
  ASSERT_EQ(notifications.size(), 5u);
  EXPECT_EQ(notifications[0].Genre, GenreNotification::Activation);
  EXPECT_EQ(notifications[1].Texte, u"Erreur de connexion (0x00000002) : Le fichier est introuvable");
  EXPECT_EQ(notifications[2].Genre, GenreNotification::Desactivation);
  const uint64_t canaux[] = {7, 8};
  for (size_t i = 0; i < 2; ++i) {
    const test::TNotification& interruption = notifications[3 + i];
    EXPECT_EQ(interruption.Genre, GenreNotification::Erreur);
    EXPECT_EQ(interruption.Canal, canaux[i]);
    EXPECT_EQ(interruption.Texte, u"La communication a dû être interrompue.");
    // The number of the send is not repeated in the error; only the channel tells which one was
    // interrupted.
    EXPECT_EQ(interruption.Nombre, 0);
  }
}

// Served on the main loop: the tests only run the loop (no pass of their
// own), a raw peer on 127.0.0.1 at the other end.
class ServiceCommunicationBouclePrincipale : public ServiceCommunication {
 protected:
  void SetUp() override {
    FService = NouveauService(FServeur, ExecutionServiceCommunication::BouclePrincipale);
    ASSERT_TRUE(FService->SurBouclePrincipale());
    FService->SetActifCommunication(true);
  }
  void TearDown() override {
    // FService is null when SetUp failed before creating it, and TearDown runs even then.
    if (FService) FService->SetActifCommunication(false);
  }

  // Runs the main loop until APret; false when 10 s passed first.
  static bool TournerBoucle(const std::function<bool()>& APret) {
    return Pomper({}, APret);
  }
  // Connects APair and runs the loop until the service has the channel.
  uint64_t Connecter(test::TPairBrut& APair) {
    // Counted before connecting, so that with one channel already open the wait asks for a second
    // opening and the value returned belongs to APair. Both kinds of failure return kCanalAucun,
    // which callers compare against.
    const size_t avant = FAbonne->DeGenre(GenreNotification::Ouverture).size();
    if (APair.ConnecterTcp(FServeur->AdresseEcoute()) != platform::ERROR_SUCCESS) return kCanalAucun;
    if (!TournerBoucle([&] { return FAbonne->DeGenre(GenreNotification::Ouverture).size() > avant; }))
      return kCanalAucun;
    return FAbonne->DeGenre(GenreNotification::Ouverture).back().Canal;
  }

  IPtr<TPointDAttacheServeurSockets> FServeur = ServeurTcpLocal();
  IPtr<TServiceExpose> FService;
};

// Reads exactly ATaille bytes from APair (on the caller's thread).
std::vector<uint8_t> LireTout(test::TPairBrut& APair, size_t ATaille) {
  std::vector<uint8_t> lus;
  while (lus.size() < ATaille) {
    // Asks for what is still missing, with at most 1 MiB per read, so bytes beyond ATaille are
    // left for a later call.
    const std::optional<std::vector<uint8_t>> morceau =
        APair.Lire(static_cast<uint32_t>(std::min<size_t>(ATaille - lus.size(), 1 << 20)));
    // A failed read or the end of the stream gives back what was read so far. The result can be
    // shorter than asked, and the caller's comparison shows it.
    if (!morceau || morceau->empty()) break;
    lus.insert(lus.end(), morceau->begin(), morceau->end());
  }
  return lus;
}

// Answers each message at once, from its notification.
class TAbonneQuiRepond : public TAbonneEnregistreur {
 public:
  void TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) override {
    // Copied in reverse before the recorder is called, because the recorder takes the bytes away.
    std::vector<uint8_t> reponse(ADonnees.rbegin(), ADonnees.rend());
    TAbonneEnregistreur::TraiterReceptionDonnees(ACanal, ADonnees);
    Service->DemanderEnvoiDonnees(ACanal, reponse, 0);
  }
  IServiceCommunication* Service = nullptr;
};

// In each of three rounds the peer writes a message and the loop runs only until the subscriber
// has it. The reply was requested inside the notification and must be readable without another
// turn: in round 2, {2, 2, 3, 4} comes back as {4, 3, 2, 2}.
TEST_F(ServiceCommunicationBouclePrincipale, AMessageReadReachesTheSubscriberAndItsReplyIsWrittenInTheSameTurn) {
  auto repondeur = Creer<TAbonneQuiRepond>();
  repondeur->Service = FService.Get();
  // Alone: the recorder would take the bytes first.
  FService->GetAbonnes()->ViderAbonnes();
  FService->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(repondeur));
  test::TPairBrut pair;
  ASSERT_EQ(pair.ConnecterTcp(FServeur->AdresseEcoute()), platform::ERROR_SUCCESS);

  for (uint8_t tour = 1; tour <= 3; ++tour) {
    const std::vector<uint8_t> message{tour, 2, 3, 4};
    ASSERT_EQ(pair.Ecrire(EncapsulerMessageCanal(message)), platform::ERROR_SUCCESS);
    // Only the loop runs: the message reaches the subscriber from it.
    ASSERT_TRUE(TournerBoucle([&] { return repondeur->DeGenre(GenreNotification::Reception).size() == tour; }));
    // The loop does not run again: the reply is on the socket already.
    const std::vector<uint8_t> attendu = EncapsulerMessageCanal(std::vector<uint8_t>{4, 3, 2, tour});
    EXPECT_EQ(LireTout(pair, attendu.size()), attendu);
  }
}

// Sends 16 MiB in one request. The first write takes only a part, and the rest leaves as the loop
// turns while the peer reads, with one confirmation at the very end.
TEST_F(ServiceCommunicationBouclePrincipale, AWriteLargerThanTheSocketBufferIsFinishedLaterOnTheLoop) {
  std::promise<uint64_t> canalPromis;
  std::vector<uint8_t> gros(16 * 1024 * 1024);
  // The product alone repeats every 256 bytes. The second term shifts the pattern by one every 64
  // KiB, giving 0 at i = 0 but 1 at i = 65536, so blocks that are swapped or missing are noticed.
  for (size_t i = 0; i < gros.size(); ++i) gros[i] = static_cast<uint8_t>(i * 7 + i / 65536);
  // Built now, because the send request empties gros.
  const std::vector<uint8_t> attendu = EncapsulerMessageCanal(gros);
  std::vector<uint8_t> recus;
  std::promise<void> connecte;
  // The peer lives on its own thread: it connects, then reads everything.
  std::thread lecteur([&] {
    test::TPairBrut pair;
    const int32_t code = pair.ConnecterTcp(FServeur->AdresseEcoute());
    // Signalled whether or not the connection succeeded, so the main thread does not wait forever;
    // a failure then shows in the wait for the opening.
    connecte.set_value();
    if (code == platform::ERROR_SUCCESS) recus = LireTout(pair, attendu.size());
  });
  connecte.get_future().wait();
  ASSERT_TRUE(TournerBoucle([&] { return !FAbonne->DeGenre(GenreNotification::Ouverture).empty(); }));
  const uint64_t canal = FAbonne->DeGenre(GenreNotification::Ouverture)[0].Canal;

  const int32_t echange = FService->NouvelIdEchange();
  FService->DemanderEnvoiDonnees(canal, gros, echange);
  EXPECT_TRUE(FAbonne->DeGenre(GenreNotification::Envoi).empty()) << "the socket cannot take it all at once";
  EXPECT_TRUE(TournerBoucle([&] { return !FAbonne->DeGenre(GenreNotification::Envoi).empty(); }));
  // recus is written by the other thread, so it may be read only after this join.
  lecteur.join();
  ASSERT_EQ(FAbonne->DeGenre(GenreNotification::Envoi).size(), 1u);
  EXPECT_EQ(FAbonne->DeGenre(GenreNotification::Envoi)[0].Nombre, echange);
  EXPECT_TRUE(recus == attendu) << recus.size() << " bytes of " << attendu.size();
  EXPECT_TRUE(FAbonne->DeGenre(GenreNotification::Erreur).empty());
}

TEST_F(ServiceCommunicationBouclePrincipale, APeerClosingMidMessageClosesItsChannelAndTheServiceGoesOn) {
  test::TPairBrut pair;
  const uint64_t canal = Connecter(pair);
  ASSERT_NE(canal, kCanalAucun);
  std::vector<uint8_t> coupe = EncapsulerMessageCanal(std::vector<uint8_t>(1000, 0x33));
  // The header still announces the 1000 bytes, but only 100 of them follow. The message can never
  // be completed and must not be delivered.
  coupe.resize(kTailleEnTeteTrameCanal + 100);
  ASSERT_EQ(pair.Ecrire(coupe), platform::ERROR_SUCCESS);
  pair.Fermer();
  ASSERT_TRUE(TournerBoucle([&] { return !FAbonne->DeGenre(GenreNotification::Fermeture).empty(); }));
  EXPECT_EQ(FAbonne->DeGenre(GenreNotification::Fermeture)[0].Canal, canal);
  EXPECT_TRUE(FAbonne->DeGenre(GenreNotification::Reception).empty());
  // The loss of one peer closes its channel only; the service itself stays active.
  EXPECT_TRUE(FService->GetActifCommunication());

  // The next peer is served.
  test::TPairBrut suivant;
  const uint64_t autre = Connecter(suivant);
  ASSERT_NE(autre, kCanalAucun);
  ASSERT_EQ(suivant.Ecrire(EncapsulerMessageCanal({9})), platform::ERROR_SUCCESS);
  ASSERT_TRUE(TournerBoucle([&] { return !FAbonne->DeGenre(GenreNotification::Reception).empty(); }));
  EXPECT_EQ(FAbonne->DeGenre(GenreNotification::Reception)[0].Canal, autre);
  EXPECT_EQ(FAbonne->DeGenre(GenreNotification::Reception)[0].Donnees, std::vector<uint8_t>{9});
}

// Stops the service while its channel is waiting for data. The call alone must finish the stop,
// with the closing notified and the stream ended for the peer, and the same service must be able
// to start again.
TEST_F(ServiceCommunicationBouclePrincipale, AStopAskedWhileAReadWaitsEndsTheServiceAndThePeerSeesTheEnd) {
  test::TPairBrut pair;
  const uint64_t canal = Connecter(pair);
  ASSERT_NE(canal, kCanalAucun);
  FService->SetActifCommunication(false);
  EXPECT_FALSE(FService->GetActifCommunication());
  EXPECT_FALSE(FService->CanauxServis());
  // The channel, and those waiting for the next peers.
  const auto fermetures = FAbonne->DeGenre(GenreNotification::Fermeture);
  // Searched for rather than taken at a fixed position, since other channels close in the same
  // stop.
  EXPECT_TRUE(std::any_of(fermetures.begin(), fermetures.end(),
                          [&](const test::TNotification& AFermeture) { return AFermeture.Canal == canal; }));
  EXPECT_EQ(FAbonne->DeGenre(GenreNotification::Desactivation).size(), 1u);
  const std::optional<std::vector<uint8_t>> fin = pair.Lire(16);
  EXPECT_TRUE(!fin || fin->empty()) << "the peer reads the end of the stream";
  // Started again, it serves again.
  FService->SetActifCommunication(true);
  test::TPairBrut suivant;
  // Connecter asks the attach point for its address again, so the test does not depend on the port
  // being the same after the restart.
  EXPECT_NE(Connecter(suivant), kCanalAucun);
}

TEST_F(ServiceCommunicationBouclePrincipale, RequestsFromAnotherThreadReachTheChannelInTheirOrder) {
  test::TPairBrut pair;
  const uint64_t canal = Connecter(pair);
  ASSERT_NE(canal, kCanalAucun);
  constexpr int32_t kNombre = 200;
  std::vector<int32_t> echanges;
  // All the numbers are drawn here, before the other thread starts, which fixes the list against
  // which the confirmations are checked.
  for (int32_t i = 0; i < kNombre; ++i) echanges.push_back(FService->NouvelIdEchange());
  std::thread autre([&] {
    for (int32_t i = 0; i < kNombre; ++i) {
      std::vector<uint8_t> message{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
      FService->DemanderEnvoiDonnees(canal, message, echanges[static_cast<size_t>(i)]);
    }
  });
  // The loop does not turn while the other thread makes its requests; they are confirmed in the
  // wait that follows.
  autre.join();
  ASSERT_TRUE(TournerBoucle([&] { return FAbonne->DeGenre(GenreNotification::Envoi).size() == kNombre; }));
  // The expected stream is the 200 frames placed end to end. Comparing it whole checks the order
  // of the messages and that no byte was added between them.
  std::vector<uint8_t> attendu;
  for (int32_t i = 0; i < kNombre; ++i) {
    const std::vector<uint8_t> trame =
        EncapsulerMessageCanal({static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)});
    attendu.insert(attendu.end(), trame.begin(), trame.end());
    EXPECT_EQ(FAbonne->DeGenre(GenreNotification::Envoi)[static_cast<size_t>(i)].Nombre,
              echanges[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(LireTout(pair, attendu.size()), attendu);
}

}  // namespace
}  // namespace ql::test_ServiceCommunication
