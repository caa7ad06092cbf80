/*
 * Runs the server and client communicants over real loopback sockets and checks what their
 * subscriber hears: activations, openings, deliveries, send acknowledgements, errors and closings.
 * The fixture pairs one server with a bare TCP client endpoint, and the tests turn the main loop
 * with Pomper until a condition holds, because connections and messages progress through that
 * loop. The server has to be on before its port is read, and the client has to be identified
 * before it exchanges orders. Further tests put a service or a connector over the same server, and
 * one checks the socket error texts and gravities from a table without any connection.
 */
#include "comm/tcp/VclClientServeur.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "comm/tcp/CommunicationTcpClient.h"
#include "comm/tcp/ServiceCommVclCS.h"
#include "comm/tcp/VclClient.h"
#include "comm/tcp/VclServeur.h"
#include "data/netdonnees/NetException.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/application/InformationApplication.h"
#include "framework/boucle/Attente.h"
#include "platform/base/ErreurPlateforme.h"
#include "tests/comm/tcp/PairOrdresTcpDeTest.h"
#include "tests/commun/JournalOperationsDeTest.h"

namespace ql::test_VclClientServeur {
namespace {

using Octets = std::vector<uint8_t>;
using tests::Pomper;

// Records everything, and raises from a delivery when asked.
class TAbonneServeur : public tests::TAbonneCommunicationDeTest {
 public:
  void TraiterActivation() override { ++Activations; }
  void TraiterDesactivation() override { ++Desactivations; }
  void TraiterEnvoiDonnees(uint64_t ACanal, int32_t AIdEchange) override { Envois.emplace_back(ACanal, AIdEchange); }
  // The base handles the delivery before the exception leaves, so a message that triggers the stop
  // still goes through the normal recording.
  void TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) override {
    TAbonneCommunicationDeTest::TraiterReceptionDonnees(ACanal, ADonnees);
    if (LeverArret) throw EExceptionArretServeurNecessaire();
  }
  int Activations = 0;
  int Desactivations = 0;
  std::vector<std::pair<uint64_t, int32_t>> Envois;
  // Stays set once raised: each later delivery throws as well until a test clears it.
  bool LeverArret = false;
};

class VclClientServeur : public ::testing::Test {
 protected:
  void SetUp() override {
    Serveur->SetAdresseLocale(u"127.0.0.1");
    Serveur->SetAbonne(Abonne);
    Client.SetAdresseDistant(u"127.0.0.1");
    // Replaces the endpoint's delivery of orders with a copy into RecusClient, so a test can
    // compare the payloads in their order of arrival.
    Client.FExecuterOrdreReseau = [this](TCommunicationTcp&, const platform::TAdresseSocket&, int32_t,
                                         Octets& ADonnees) { RecusClient.push_back(ADonnees); };
  }

  // Switches the server on and connects the client until it is identified.
  void ConnecterClient() {
    // Port 0 lets the system choose a free port, so the real number exists only after the server
    // is switched on; reading it earlier would give the client nothing to reach.
    Serveur->SetActif(true);
    Client.SetPortDistant(Serveur->GetPort());
    ASSERT_TRUE(Client.Activer());
    // A successful Activer does not mean the client is identified: the identifier stays 0 until
    // the server's answer has come through the loop. A failed ASSERT here leaves this helper only,
    // and the calling test goes on.
    ASSERT_TRUE(Pomper([&] { return Client.IdentConnexionDirecte() != 0; }));
  }

  IPtr<IInformationApplication> Information = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 1, 4, 7}), win64, FRANCE, seAucune);
  IPtr<test::TJournalOperationsDeTest> Journal = Creer<test::TJournalOperationsDeTest>();
  IPtr<TAbonneServeur> Abonne = Creer<TAbonneServeur>();
  // Built from Information and Journal, which must therefore be declared above it, since members
  // are initialised in declaration order. The journal is passed in so that a test can read what
  // the server writes.
  IPtr<TQLServeurLicences> Serveur = Creer<TQLServeurLicences>(Information, 0, nullptr, Journal, nullptr);
  TCommunicationTcpClient Client;
  std::vector<Octets> RecusClient;
};

// Sends to 0 and to the attach point do nothing; while off, a send is an
// error of gravity 0; switching on twice notifies once.
TEST_F(VclClientServeur, SendsAndSwitchingOnTheirEdges) {
  EXPECT_EQ(Serveur->Role(), 1);
  // This server is never switched on, so the port read back is the configured one and no socket
  // has to be free on it.
  IPtr<TQLServeurLicences> sur21200 = Creer<TQLServeurLicences>(Information, 21200, nullptr, nullptr, nullptr);
  EXPECT_EQ(sur21200->GetPort(), 21200);
  EXPECT_EQ(sur21200->GetMessageSignalement(), GetMessageSignalement(*Information, 21200));
  // The server is still off here, yet neither send reports an error: these two destinations are
  // dropped without the inactive state being signalled. Channel 2 below is an ordinary destination
  // and does get the error.
  Serveur->EnvoyerDonnees(0, {1}, 3);
  Serveur->EnvoyerDonnees(kIdentConnexionCanalAttache, {1}, 3);
  EXPECT_TRUE(Abonne->Erreurs.empty());
  Serveur->EnvoyerDonnees(2, {1}, 3);
  EXPECT_EQ(Abonne->Erreurs,
            std::vector<String>{u"L'envoi de données est impossible car le module de communication est inactif."});
  EXPECT_TRUE(Abonne->Envois.empty());

  // Three requests in a row through both entry points, SetActif and Activer, must produce a single
  // activation notice.
  Serveur->SetActif(true);
  Serveur->SetActif(true);
  Serveur->Activer();
  EXPECT_EQ(Abonne->Activations, 1);
  EXPECT_NE(Serveur->GetPort(), 0);
  Serveur->SetActif(false);
  Serveur->SetActif(false);
  EXPECT_EQ(Abonne->Desactivations, 1);
}

// The controller's server identifies a connection as (D, 0, D, 0, D); the
// messages go both ways, and a sent one is acknowledged.
TEST_F(VclClientServeur, TheControllersServerIdentifiesAndExchanges) {
  ConnecterClient();
  const int32_t ident = Client.IdentConnexionDirecte();
  EXPECT_EQ(Client.IdentConnexionServeurDonnees(), 0);
  // With D the direct identifier, the data server's part is 0 and the licence server's part is D
  // again, as this server plays the licence role itself.
  EXPECT_EQ(Client.IdentConnexionServeurLicences(), ident);
  EXPECT_EQ(Abonne->Ouvertures, std::vector<uint64_t>{static_cast<uint64_t>(ident)});

  Client.EnvoyerOrdreReseau(ident, {7, 8});
  ASSERT_TRUE(Pomper([&] { return Abonne->Receptions.size() == 1; }));
  EXPECT_EQ(Abonne->Receptions.front(), (std::pair<uint64_t, Octets>{static_cast<uint64_t>(ident), {7, 8}}));

  Serveur->EnvoyerDonnees(ident, {9}, 42);
  // Checked without turning the loop: the acknowledgement, carrying the caller's exchange number
  // 42, is given during EnvoyerDonnees, before the client has read the message.
  EXPECT_EQ(Abonne->Envois, (std::vector<std::pair<uint64_t, int32_t>>{{ident, 42}}));
  ASSERT_TRUE(Pomper([&] { return RecusClient.size() == 1; }));
  EXPECT_EQ(RecusClient.front(), Octets{9});

  // The server closes its side, and the client endpoint turns itself off when it sees the end of
  // the connection. The subscriber must hear that closing exactly once.
  Serveur->FermerCanal(ident, u"", 0);
  ASSERT_TRUE(Pomper([&] { return !Client.Actif(); }));
  EXPECT_EQ(Abonne->Fermetures, std::vector<uint64_t>{static_cast<uint64_t>(ident)});
}

// A subscriber's exception that asks the server to stop switches it off and
// journals the context; the message counts as handled.
TEST_F(VclClientServeur, AStopExceptionOfTheSubscriberSwitchesTheServerOff) {
  ConnecterClient();
  Abonne->LeverArret = true;
  Client.EnvoyerOrdreReseau(Client.IdentConnexionDirecte(), {1});
  ASSERT_TRUE(Pomper([&] { return !Serveur->EstActif(); }));
  EXPECT_EQ(Abonne->Desactivations, 1);
  // Exactly one entry is expected; the ASSERT also protects the indexed reads that follow.
  ASSERT_EQ(Journal->Entrees.size(), 1u);
  EXPECT_EQ(Journal->Entrees[0].Categories, TCategoriesJournal{u"BASE"});
  EXPECT_EQ(Journal->Entrees[0].Niveau, 2);
  EXPECT_EQ(Journal->Entrees[0].Message, u"GestionExceptionArretServeur : GererOrdreReseau");
}

// A client-side channel that closes before its identification is reported
// with identifier 0.
TEST_F(VclClientServeur, AChannelClosedBeforeItsIdentification) {
  uint16_t port;
  {
    // The listener obtains a free port and gives it back at the end of the block, so the
    // connection attempt below meets a port this test no longer listens on.
    platform::TEcouteurTcp reserve("127.0.0.1", 0);
    port = reserve.Port();
  }
  auto client = std::make_unique<TCommunicationTcpClient>();
  client->SetPortDistant(port);
  // Taken before the move: ownership passes to the communicant but the object keeps its address,
  // so the reference remains usable to watch the endpoint.
  TCommunicationTcpClient& endpoint = *client;
  IPtr<TQLClientServeur> communicant = Creer<TQLClientServeur>(Information, std::move(client));
  IPtr<TAbonneServeur> abonne = Creer<TAbonneServeur>();
  communicant->SetAbonne(abonne);
  communicant->SetActif(true);
  ASSERT_TRUE(Pomper([&] { return !endpoint.Actif(); }));
  ASSERT_FALSE(abonne->Erreurs.empty());
  // The last error is compared because the connection failure itself can be reported before this
  // one.
  EXPECT_EQ(abonne->Erreurs.back(), u"Le canal de communication a été ouvert et fermé aussitôt.");
}

// The service over a communicant: starting switches the communicant on, the
// notifications reach the service's subscribers at idle time, and a
// communicant switched off elsewhere ends the service's activity.
TEST_F(VclClientServeur, TheServiceFollowsItsCommunicant) {
  IPtr<TServiceCommVclCS> service = Creer<TServiceCommVclCS>(Serveur, Creer<TAttenteBloquante>());
  // Distinct from the fixture's Abonne: this one subscribes to the service, not to the server.
  IPtr<TAbonneServeur> abonne = Creer<TAbonneServeur>();
  service->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(abonne));
  service->Demarrer();
  EXPECT_TRUE(Serveur->EstActif());
  service->Executer();
  EXPECT_TRUE(service->GetActifCommunication());
  EXPECT_EQ(abonne->Activations, 1);

  Client.SetPortDistant(Serveur->GetPort());
  ASSERT_TRUE(Client.Activer());
  ASSERT_TRUE(Pomper([&] {
    // Both steps are needed in each turn: the loop moves the socket traffic, and Executer passes
    // the resulting notices on to the service's subscribers.
    service->Executer();
    return !abonne->Ouvertures.empty();
  }));
  std::vector<uint8_t> donnees{5, 6};
  service->DemanderEnvoiDonnees(abonne->Ouvertures.front(), donnees, 9);
  service->Executer();
  EXPECT_EQ(abonne->Envois, (std::vector<std::pair<uint64_t, int32_t>>{{abonne->Ouvertures.front(), 9}}));
  ASSERT_TRUE(Pomper([&] { return RecusClient.size() == 1; }));

  // Switches off the endpoint underneath, bypassing the service, which learns of it and notifies
  // its subscriber at the next Executer.
  Serveur->Serveur().Desactiver();
  service->Executer();
  EXPECT_FALSE(service->GetActifCommunication());
  EXPECT_EQ(abonne->Desactivations, 1);
}

// Each kind of socket failure has its text, with the code and the system's
// message; a failed send, receive or disconnection is grave unless the peer
// aborted or reset the connection.
TEST(VclClientServeurErreursSocket, TextsAndGravities) {
  using platform::TGenreErreurSocketTcp;
  struct TCas {
    TGenreErreurSocketTcp Genre;
    int32_t Code;
    const char16_t* Debut;
    int32_t Gravite;
  };
  // The same code changes nothing by itself; kind and code decide together. A send failing with
  // 10055 has gravity 1, with 10054 gravity 0, while a refused connection has 0 because the grave
  // cases concern sending, receiving and disconnecting. Kinds without their own text get the
  // general one, with the kind's number before the code, such as (5, 10050) for Acceptation.
  const TCas cas[] = {
      {TGenreErreurSocketTcp::Envoi, platform::WSAENOBUFS, u"Échec de l'envoi de données (10055) : ", 1},
      {TGenreErreurSocketTcp::Envoi, platform::WSAECONNRESET, u"Échec de l'envoi de données (10054) : ", 0},
      {TGenreErreurSocketTcp::Reception, platform::WSAECONNRESET, u"Échec de la réception de données (10054) : ", 0},
      {TGenreErreurSocketTcp::Reception, platform::WSAECONNABORTED, u"Échec de la réception de données (10053) : ", 0},
      {TGenreErreurSocketTcp::Reception, platform::WSAETIMEDOUT, u"Échec de la réception de données (10060) : ", 1},
      {TGenreErreurSocketTcp::Deconnexion, platform::WSAENOTSOCK, u"Déconnexion (10038) : ", 1},
      {TGenreErreurSocketTcp::Deconnexion, platform::WSAECONNABORTED, u"Déconnexion (10053) : ", 0},
      {TGenreErreurSocketTcp::Connexion, platform::WSAECONNREFUSED, u"Échec de la connexion (10061) : ", 0},
      {TGenreErreurSocketTcp::Generale, platform::WSAENOTSOCK, u"Erreur de communication TCP (0, 10038) : ", 0},
      {TGenreErreurSocketTcp::Acceptation, platform::WSAENETDOWN, u"Erreur de communication TCP (5, 10050) : ", 0},
      {TGenreErreurSocketTcp::Resolution, platform::WSAHOST_NOT_FOUND, u"Erreur de communication TCP (6, 11001) : ", 0},
  };
  for (const TCas& c : cas) {
    const TErreurSocketSignalee erreur = TQLClientServeur::DecrireErreurSocket(c.Genre, c.Code);
    EXPECT_EQ(erreur.Texte, String(c.Debut) + MessageSystemeErreur(c.Code));
    // Without this check, the comparison above would also pass if the system message were missing
    // on both sides.
    EXPECT_FALSE(MessageSystemeErreur(c.Code).empty()) << c.Code;
    EXPECT_EQ(erreur.Gravite, c.Gravite) << StringVersUtf8(erreur.Texte);
  }
}

// Over real sockets: a peer that resets its connection is reported on its
// identifier with gravity 0, a refused connection on identifier 0; the
// endpoint keeps no error code, the communicant having handled it.
TEST_F(VclClientServeur, SocketFailuresReachTheSubscriber) {
  Serveur->SetActif(true);
  tests::TPairPython python;
  python.Commande("connect " + std::to_string(Serveur->GetPort()));
  ASSERT_EQ(python.Reponse(), "ok");
  // The opening must be recorded before the reset, since its identifier is the channel the error
  // is expected on.
  ASSERT_TRUE(Pomper([&] { return Abonne->Ouvertures.size() == 1; }));
  python.Commande("reset");
  ASSERT_EQ(python.Reponse(), "ok");
  ASSERT_TRUE(Pomper([&] { return !Abonne->Fermetures.empty(); }));
  ASSERT_EQ(Abonne->ErreursDetaillees.size(), 1u);
  EXPECT_EQ(Abonne->ErreursDetaillees[0].Canal, Abonne->Ouvertures[0]);
  EXPECT_EQ(Abonne->ErreursDetaillees[0].Message,
            u"Échec de la réception de données (10054) : " + MessageSystemeErreur(platform::WSAECONNRESET));
  EXPECT_EQ(Abonne->ErreursDetaillees[0].Gravite, 0);
  EXPECT_EQ(Serveur->Serveur().CodeErreur(), 0);

  // The port is read while the server runs, then released by switching it off, so the client's
  // attempt on it is refused.
  const uint16_t port = Serveur->GetPort();
  Serveur->SetActif(false);
  IPtr<TQLClient> client = Creer<TQLClient>(Information);
  IPtr<TAbonneServeur> abonne = Creer<TAbonneServeur>();
  client->SetAbonne(abonne);
  client->Client().SetAdresseDistant(u"127.0.0.1");
  client->Client().SetPortDistant(port);
  client->SetActif(true);
  ASSERT_TRUE(Pomper([&] { return !client->EstActif(); }));
  ASSERT_FALSE(abonne->ErreursDetaillees.empty());
  // The connection never got as far as an identifier, hence channel 0.
  EXPECT_EQ(abonne->ErreursDetaillees[0].Canal, 0u);
  EXPECT_EQ(abonne->ErreursDetaillees[0].Message,
            u"Échec de la connexion (10061) : " + MessageSystemeErreur(platform::WSAECONNREFUSED));
  EXPECT_EQ(abonne->ErreursDetaillees[0].Gravite, 0);
  EXPECT_EQ(client->Client().CodeErreur(), 0);
}

TEST_F(VclClientServeur, TheConnectorSpeaksExchangeFormat17) {
  IPtr<TConnecteurVclCS> connecteur = Creer<TConnecteurVclCS>(Serveur, Creer<TAttenteBloquante>(), nullptr);
  EXPECT_EQ(connecteur->GetVersion(), 17);
  // The cast yields null for any other service type, so this checks which service the connector
  // builds, beyond its having one.
  EXPECT_NE(dynamic_cast<TServiceCommVclCS*>(connecteur->GetService().Get()), nullptr);
}

}  // namespace
}  // namespace ql::test_VclClientServeur
