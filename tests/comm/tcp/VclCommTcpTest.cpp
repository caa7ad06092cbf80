/*
 * Drives a TCommunicationTcpServeur through real sockets on the loopback address and checks what
 * its peers read back, what its callbacks record and what it journals. Demarrer must come first:
 * it wires the callbacks and activates the server. Clients then connect, and Pomper waits until a
 * recorded effect appears. The callbacks fill vectors owned by the fixture, so the order of
 * identifiers, removals and received orders can be compared exactly. Most peers are clients
 * created in the test itself, while some cases talk to a Python child process or to a second
 * process playing a server short of descriptors.
 */
#include "comm/tcp/VclCommTcp.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/application/I_DossiersApplication.h"
#include "framework/base/AccesNonAligne.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/reseau/VCLBufferDynamique.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/comm/tcp/PairOrdresTcpDeTest.h"
#include "tests/comm/tcp/TramesOrdresTcpDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_VclCommTcpTest {
namespace {

using Octets = std::vector<uint8_t>;
namespace fs = std::filesystem;

using tests::Pomper;
using TAbonneTest = tests::TAbonneCommunicationDeTest;

// A direct client of the server under test.
class TClientTest : public tests::TPairOrdresTcp {
 public:
  explicit TClientTest(uint16_t APort) : TPairOrdresTcp(platform::TSocketTcp::Connecter("127.0.0.1", APort)) {}

  // The head is listed after the data although it precedes them in the order's parameters, as the
  // cases that append bytes to TeteOrdreReseau by hand show. The head carries the data's size, so
  // it is computed from ADonnees and cannot disagree with them; tests that need a mismatch build
  // the parameters themselves.
  void EnvoyerOrdreReseau(int32_t AIdent, const Octets& ADonnees) {
    std::vector<Octets> blocs{ADonnees, TeteOrdreReseau(AIdent, static_cast<int32_t>(ADonnees.size()))};
    Envoyer(ConstruireTrameOrdre(AIdent, CM_ENVOYER_OrdreReseau, blocs));
  }
};

// Answers the same folder to each folder query, so that whichever one the server uses to find its
// settings file leads to the test's own directory.
class TDossierTravailTest : public TImplemente<TObjetInterfacable, IDossierSpecial> {
 public:
  explicit TDossierTravailTest(String ADossier) : TImplemente(true), FDossier(std::move(ADossier)) {}
  String GetDossier(int32_t, TypeNiveauDossierSpecial, uint32_t, StringView) override { return FDossier; }
  String GetDossierPourBase(StringView, int32_t, TypeNiveauDossierSpecial, uint32_t, StringView) override {
    return FDossier;
  }
  String GetDossierDonneesContexte(IContexteExecution&) override { return FDossier; }
  String GetDossierDonnees() override { return FDossier; }
  bool SetDossierDonnees(StringView) override { return false; }

 private:
  String FDossier;
};

// A server on 127.0.0.1 and an ephemeral port whose owner identifies every
// connection as it becomes ready, as the controller does.
class VclCommTcp : public ::testing::Test {
 protected:
  // The operations journal is found through a process-wide dictionary rather than handed to the
  // server, so it has to be registered before a server starts and withdrawn in TearDown, or it
  // would leak into the next test.
  void SetUp() override {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
        IAdminJournalEvenement::IID, IPtr<IAdminJournalEvenement>(JournalOperations));
  }
  void TearDown() override {
    // The server goes first, while its journal is still registered and the vectors its callbacks
    // write to still exist. Those vectors are declared after Serveur, so leaving it to member
    // destruction would destroy them before it.
    Serveur.reset();
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IAdminJournalEvenement::IID);
  }

  // A null AFiltre means that no filtering applies and connections are accepted; a non-null
  // reference that holds no filter is a different case, with a test of its own. The callbacks are
  // set before Activer so that no event can precede them.
  void Demarrer(std::shared_ptr<const TRefFiltreSocketsTcp> AFiltre = nullptr,
                const TParametresServeurTcp& AParametres = {}) {
    Serveur = std::make_unique<TCommunicationTcpServeur>(Journal, std::move(AFiltre));
    Serveur->SetAdresseLocal(u"127.0.0.1");
    Serveur->DefinirParametresServeur(AParametres);
    Serveur->FAbonneCommunication = Abonne;
    Serveur->FSurCommunicationPrete = [this](int32_t ALocal, int32_t AIdent, int32_t, int32_t) {
      // Recorded before the identifier is sent, so a client that has read its identifier is sure
      // to be in Pretes already.
      Pretes.push_back(AIdent);
      // The owner has to send the identifier itself. ALocal is 0 for a direct connection and the
      // gateway's own number for a logical client, which lets the gateway match the answer to its
      // request.
      Serveur->EnvoyerIdentConnexion(AIdent, ALocal, AIdent, 0, 0);
    };
    Serveur->FSurSuppressionInfosDistant = [this](int32_t AIdent, int32_t) { Suppressions.push_back(AIdent); };
    Serveur->FExecuterOrdreReseau = [this](TCommunicationTcp&, const platform::TAdresseSocket&, int32_t AIdent,
                                           Octets& ADonnees) { OrdresReseau.emplace_back(AIdent, ADonnees); };
    Serveur->FOnReceptionHostClient = [this](int32_t AIdent, const TEnvoiHostClient& AHost) {
      HostsRecus.emplace_back(AIdent, AHost.FViaRelais);
    };
    // A failed ASSERT here leaves Demarrer only, not the calling test, which then goes on with an
    // inactive server.
    ASSERT_TRUE(Serveur->Activer());
  }

  // A direct client, identified: answers its identifier.
  int32_t Connecter(std::unique_ptr<TClientTest>& AClient) {
    // The count is compared with its earlier value because Pretes also holds earlier connections
    // and logical clients: with two entries already there, the wait ends at the third. Connecting
    // one client at a time is what makes Pretes.back() the right identifier.
    const size_t avant = Pretes.size();
    AClient = std::make_unique<TClientTest>(Serveur->PortEcoute());
    EXPECT_TRUE(Pomper([&] { return Pretes.size() > avant; }));
    // The identifier order is consumed here, so the next Recevoir or Silencieux of a test sees
    // only what its own steps caused.
    const std::optional<TOrdreTcpDecode> ident = AClient->Recevoir();
    EXPECT_TRUE(ident && ident->OrdreId == CM_ENVOYER_IDENT_CONNEXION);
    return Pretes.back();
  }

  // A direct client that identified itself with its host record: answers its
  // identifier.
  int32_t ConnecterIdentifie(std::unique_ptr<TClientTest>& AClient) {
    // Waiting for the server's answer proves that the host record has been processed, so orders
    // sent afterwards are judged under the limits of an identified peer.
    const int32_t ident = Connecter(AClient);
    TEnvoiHostClient host;
    host.FHost = u"poste";
    AClient->EnvoyerOrdre(ident, CM_ENVOYER_HOST, host.Serialiser(VHC_HostClient));
    const std::optional<TOrdreTcpDecode> reponse = AClient->Recevoir();
    EXPECT_TRUE(reponse && reponse->OrdreId == CM_ENVOYER_HOST);
    return ident;
  }

  // The messages of the operations journal.
  std::vector<String> MessagesJournal() const {
    std::vector<String> messages;
    for (const auto& entree : JournalOperations->Entrees) messages.push_back(entree.Message);
    return messages;
  }

  // A gateway's client: answers the identifier the server gave it.
  int32_t DemanderIdent(TClientTest& APasserelle, int32_t AIdentLocal) {
    // Plays the gateway's half of the exchange: the request travels under identifier 0 with the
    // gateway's local number inside, and the answer pairs that number with the one the server
    // allotted.
    TypeParametresDemandeIdentConnexionAvecCanal demande;
    demande.IdentConnexionClient = AIdentLocal;
    demande.AdresseIpClient = platform::AdresseDepuisOctets({10, 0, 0, static_cast<uint8_t>(AIdentLocal)}, 1000);
    demande.NomCanal = u"client de passerelle";
    APasserelle.EnvoyerOrdre(0, CM_DEMANDER_IDENT_CONNEXION, EcrireDemandeIdentConnexion(demande));
    const std::optional<TOrdreTcpDecode> reponse = APasserelle.Recevoir();
    EXPECT_TRUE(reponse && reponse->OrdreId == CM_ENVOYER_IDENT_CONNEXION && reponse->Parametres.size() == 16);
    // EXPECT does not stop the function, so this return keeps the reads below from going past a
    // missing or short answer. 0 is not an identifier these tests expect, so the caller's checks
    // fail too.
    if (!reponse || reponse->Parametres.size() != 16) return 0;
    EXPECT_EQ(static_cast<int32_t>(LirePetitBoutiste32(reponse->Parametres.data())), AIdentLocal);
    // The 16 bytes are four little-endian integers: the local number first, the allotted
    // identifier at offset 4. Local 7 answered with 2 starts 07000000 02000000.
    return static_cast<int32_t>(LirePetitBoutiste32(reponse->Parametres.data() + 4));
  }

  // Handed to the server's constructor, it receives the activity lines such as probes and dead
  // clients. Errors and refusals go to JournalOperations instead.
  IPtr<tests::TJournalMemoire> Journal = Creer<tests::TJournalMemoire>();
  IPtr<test::TJournalOperationsDeTest> JournalOperations = Creer<test::TJournalOperationsDeTest>();
  // Subscriber that keeps the error texts and the closed identifiers, which the malformed traffic
  // cases read.
  IPtr<TAbonneTest> Abonne = Creer<TAbonneTest>();
  std::unique_ptr<TCommunicationTcpServeur> Serveur;
  // Holds logical clients as well as direct connections, in the order in which they became ready.
  std::vector<int32_t> Pretes;
  // Holds removed identifiers in removal order, which several tests compare exactly.
  std::vector<int32_t> Suppressions;
  std::vector<std::pair<int32_t, Octets>> OrdresReseau;
  // Each identifier comes with FViaRelais, true when the record arrived for a logical client.
  std::vector<std::pair<int32_t, bool>> HostsRecus;
};

TEST_F(VclCommTcp, ConnectionsAndGatewayClientsShareOneSequenceOfIdentifiers) {
  Demarrer();
  std::unique_ptr<TClientTest> a, b;
  EXPECT_EQ(Connecter(a), 1);
  // The logical client takes 2 between the two direct connections, which is why the next one gets
  // 3, and it counts in the table like them.
  EXPECT_EQ(DemanderIdent(*a, 7), 2);
  EXPECT_EQ(Connecter(b), 3);
  EXPECT_EQ(Serveur->TableClientConnecte()->Nombre(), 3u);
  // A logical client answers with the channel name given in its request, whereas an unknown
  // identifier gives an empty string rather than an error.
  EXPECT_EQ(Serveur->GetInfoConnexionDepuisIdent(2), u"client de passerelle");
  EXPECT_EQ(Serveur->GetInfoConnexionDepuisIdent(99), u"");
  // A direct connection has no channel name, so a description is built for it. The port in its
  // middle changes at each run, hence the separate checks of its beginning and its end.
  const String info = Serveur->GetInfoConnexionDepuisIdent(3);
  EXPECT_EQ(info.find(u"{\"type\":\"tcp\",\"role\":\"server\",\"localaddress\":\"127.0.0.1:"), 0u) << StringVersUtf8(info);
  EXPECT_NE(info.find(u"\"id\":\"CN_3\"}"), String::npos);
}

TEST_F(VclCommTcp, AFilterReferenceHoldingNoFilterClosesEveryConnection) {
  Demarrer(std::make_shared<TRefFiltreSocketsTcp>());
  // Built directly instead of through Connecter, which would wait for a readiness event and an
  // identifier that must not come here.
  TClientTest client(Serveur->PortEcoute());
  EXPECT_TRUE(client.Ferme());
  EXPECT_TRUE(Pretes.empty());
  EXPECT_EQ(Serveur->TableClientConnecte()->Nombre(), 0u);
}

TEST_F(VclCommTcp, AGatewayClosingTakesItsLogicalConnectionsWithIt) {
  Demarrer();
  std::unique_ptr<TClientTest> passerelle, autre;
  const int32_t identPasserelle = Connecter(passerelle);
  const int32_t l1 = DemanderIdent(*passerelle, 1);
  const int32_t l2 = DemanderIdent(*passerelle, 2);
  Connecter(autre);
  // Only the first logical client's counter ran out.
  uint32_t numero = 0;
  TypeClientIP* client = nullptr;
  ASSERT_TRUE(Serveur->TrouverClientConnecteDIdent(l1, numero, client));
  // Written straight into the table's record to imitate a client whose ticks ran out. Its sibling
  // keeps its count, so the single journal line expected below shows that the line depends on the
  // counter, not on the removal.
  client->CompteurActivite = 0;
  passerelle->Socket.Fermer();
  // One entry is left, the other direct client, which shows that the removal stops at the
  // gateway's own logical clients.
  ASSERT_TRUE(Pomper([&] { return Serveur->TableClientConnecte()->Nombre() == 1; }));
  // Logical clients leave before the gateway that carries them: 2 and 3, then 1.
  EXPECT_EQ(Suppressions, (std::vector<int32_t>{l1, l2, identPasserelle}));
  EXPECT_EQ(Journal->Lignes, (std::vector<String>{u"Déconnexion du client mort #2 d'adresse IP 10.0.0.1."}));
}

TEST_F(VclCommTcp, ASilentDirectClientIsProbedAtEveryTickOnceEighteenPassed) {
  Demarrer();
  std::unique_ptr<TClientTest> client;
  const int32_t ident = Connecter(client);
  // The control is called by hand instead of waiting for a timer. These calls use up the whole
  // initial count without sending anything; the probe starts with the call after them.
  for (int i = 0; i < kCompteurActiviteInitial; ++i) Serveur->ControlerActiviteClients();
  EXPECT_TRUE(client->Silencieux());
  // Two rounds show that the probe is repeated while the client stays silent, with one journal
  // line for each.
  for (int tick = 0; tick < 2; ++tick) {
    Serveur->ControlerActiviteClients();
    const std::optional<TOrdreTcpDecode> ordre = client->Recevoir();
    ASSERT_TRUE(ordre);
    EXPECT_EQ(ordre->OrdreId, CM_HEARTBEAT);
    EXPECT_EQ(ordre->IdentConnexion, ident);
  }
  EXPECT_EQ(Journal->Lignes.size(), 2u);
  EXPECT_EQ(Journal->Lignes[0],
            u"Le Client #1 n'est pas actif. On envoie un HeartBeat pour vérifier s'il est encore vivant.");
  // A read puts the counter back.
  client->EnvoyerOrdre(ident, CM_HEARTBEAT);
  uint32_t numero = 0;
  TypeClientIP* record = nullptr;
  // The record is read only after the lookup succeeded in the same expression, since the pointer
  // is null until then. Waiting for the restored count ensures that the heartbeat was handled
  // before the next control.
  ASSERT_TRUE(Pomper([&] {
    return Serveur->TrouverClientConnecteDIdent(ident, numero, record) &&
           record->CompteurActivite == kCompteurActiviteInitial;
  }));
  // Without the restored count this call would have sent a third probe.
  Serveur->ControlerActiviteClients();
  EXPECT_TRUE(client->Silencieux());
}

TEST_F(VclCommTcp, HostRecordsAreAnsweredOnlyForDirectConnections) {
  Demarrer();
  std::unique_ptr<TClientTest> passerelle;
  const int32_t direct = Connecter(passerelle);
  const int32_t logique = DemanderIdent(*passerelle, 5);
  TEnvoiHostClient host;
  host.FHost = u"poste";
  host.FGenreApplication = KAP_Client;
  // The logical client's record goes first: if it were answered, that answer would be the one read
  // below. The final silence check covers an answer coming later.
  passerelle->EnvoyerOrdre(logique, CM_ENVOYER_HOST, host.Serialiser(VHC_HostClient));
  passerelle->EnvoyerOrdre(direct, CM_ENVOYER_HOST, host.Serialiser(VHC_HostClient));
  const std::optional<TOrdreTcpDecode> reponse = passerelle->Recevoir();
  ASSERT_TRUE(reponse);
  EXPECT_EQ(reponse->OrdreId, CM_ENVOYER_HOST);
  EXPECT_EQ(reponse->IdentConnexion, direct);
  TEnvoiHostServeurMinimal serveur;
  ASSERT_TRUE(serveur.Deserialiser(reponse->Parametres));
  EXPECT_EQ(serveur.FVersionDeserialisation, VHS_HostServeurDer);
  // Both records reach the handler, in order, so what sets the logical client apart is the missing
  // answer and the relay flag, not a refusal.
  EXPECT_EQ(HostsRecus, (std::vector<std::pair<int32_t, bool>>{{logique, true}, {direct, false}}));
  EXPECT_TRUE(passerelle->Silencieux());
}

TEST_F(VclCommTcp, DeactivationClosesEveryConnectionThroughItsEvents) {
  Demarrer();
  std::vector<int32_t> deconnexions;
  Serveur->FSurDeconnexion = [&](int32_t AIdent) { deconnexions.push_back(AIdent); };
  std::unique_ptr<TClientTest> a, b;
  const int32_t identA = Connecter(a);
  const int32_t logique = DemanderIdent(*a, 4);
  const int32_t identB = Connecter(b);
  // Deactivation closes each socket and reports it as an ordinary disconnection would be. The
  // logical client appears among the removals, before its gateway, but not among the
  // disconnections, which concern sockets only.
  EXPECT_TRUE(Serveur->Desactiver());
  EXPECT_TRUE(a->Ferme());
  EXPECT_TRUE(b->Ferme());
  EXPECT_EQ(Suppressions, (std::vector<int32_t>{logique, identA, identB}));
  EXPECT_EQ(deconnexions, (std::vector<int32_t>{identA, identB}));
  // The table exists only while the server is active, so code that runs after Desactiver must
  // expect a null pointer here.
  EXPECT_EQ(Serveur->TableClientConnecte(), nullptr);
  EXPECT_EQ(Serveur->PortEcoute(), 0);
  // A new activation starts from an empty table and keeps numbering.
  ASSERT_TRUE(Serveur->Activer());
  std::unique_ptr<TClientTest> c;
  // Identifiers 1, 2 and 3 were used before, so this client gets 4. An identifier kept from the
  // first activation thus cannot designate a client of the second.
  EXPECT_EQ(Connecter(c), identB + 1);
}

// A server that counts its keep-alive heartbeats (the server's own sends
// none).
class TServeurKeepAlive : public TCommunicationTcpServeur {
 public:
  TServeurKeepAlive() : TCommunicationTcpServeur(nullptr, nullptr) {}
  int Battements = 0;

 protected:
  // Counting replaces sending, so the heartbeats can be checked without any client connected.
  void SendHeartBeat() override { ++Battements; }
};

TEST_F(VclCommTcp, KeepAliveRunsWhileActiveAndStartsAgainAfterEachWrite) {
  // A local server without a readiness callback: no identifier is sent to the client, so the first
  // order it reads is the heartbeat written below.
  TServeurKeepAlive serveur;
  serveur.SetAdresseLocal(u"127.0.0.1");
  serveur.SetKeepAlive(true);
  EXPECT_FALSE(serveur.KeepAliveProgramme());  // inactive
  ASSERT_TRUE(serveur.Activer());
  // The request made while inactive scheduled nothing, so it is made again now that the server is
  // active.
  serveur.SetKeepAlive(true);
  EXPECT_TRUE(serveur.KeepAliveProgramme());
  // Runs the timer's action by hand: one heartbeat, then a new schedule.
  serveur.TickKeepAlive();
  EXPECT_EQ(serveur.Battements, 1);
  EXPECT_TRUE(serveur.KeepAliveProgramme());
  TClientTest client(serveur.PortEcoute());
  // Connecter works on the fixture's server, so readiness is watched through the table instead.
  // Identifier 1 below is the first that this new server gives.
  ASSERT_TRUE(Pomper([&] { return serveur.TableClientConnecte()->Nombre() == 1; }));
  serveur.EnvoyerOrdre(1, CM_HEARTBEAT);
  EXPECT_TRUE(client.Recevoir());
  EXPECT_TRUE(serveur.KeepAliveProgramme());
  serveur.SetKeepAlive(false);
  EXPECT_FALSE(serveur.KeepAliveProgramme());
  // Scheduled again on purpose, so that the last check proves deactivation cancels a pending
  // keep-alive.
  serveur.SetKeepAlive(true);
  EXPECT_TRUE(serveur.Desactiver());
  EXPECT_FALSE(serveur.KeepAliveProgramme());
}

TEST_F(VclCommTcp, ActivationAndAddressGuards) {
  int activations = 0;
  Serveur = std::make_unique<TCommunicationTcpServeur>(nullptr, nullptr);
  Serveur->SetAdresseLocal(u"127.0.0.1");
  Serveur->FSurActivation = [&](TCommunicationTcp&) { ++activations; };
  EXPECT_TRUE(Serveur->Activer());
  // Activating an active server succeeds without doing it again, so the activation event is raised
  // once.
  EXPECT_TRUE(Serveur->Activer());
  EXPECT_EQ(activations, 1);
  // The remote address and port are locked while the server is active. The same calls pass after
  // Desactiver, and the value is then really stored.
  EXPECT_EQ(MessageLeve([&] { Serveur->SetAdresseDistant(u"10.0.0.1"); }),
            u"Impossible de modifier l'adresse après avoir activé la communication");
  EXPECT_THROW(Serveur->SetPortDistant(5), Exception);
  EXPECT_TRUE(Serveur->Desactiver());
  Serveur->SetAdresseDistant(u"10.0.0.1");
  Serveur->SetPortDistant(5);
  EXPECT_EQ(Serveur->AdresseDistant(), u"10.0.0.1");
}

TEST_F(VclCommTcp, ActivationOnAPortPython3HoldsNamesIt) {
  // The child binds port 0, prints the port it was given and then blocks on its input, which keeps
  // the port taken until FermerEntree. Printing after listen() means that the port is already held
  // when the line is read.
  platform::TProcessusEnfant python(
      "/usr/bin/python3", {"python3", "-c",
                       "import socket,sys\ns=socket.socket()\ns.bind(('127.0.0.1',0))\ns.listen()\n"
                       "print(s.getsockname()[1],flush=True)\nsys.stdin.read()"});
  const std::optional<std::string> ligne = python.LireLigne();
  ASSERT_TRUE(ligne);
  const auto port = static_cast<uint16_t>(std::stoi(*ligne));
  Serveur = std::make_unique<TCommunicationTcpServeur>(nullptr, nullptr);
  Serveur->SetAdresseLocal(u"127.0.0.1");
  Serveur->SetPortLocal(port);
  // Besides failing, the activation must name the process that holds the port, so that a user
  // knows what to stop.
  const String message = MessageLeve<EActivationImpossible>([&] { Serveur->Activer(); });
  EXPECT_NE(message.find(u"python3"), String::npos) << StringVersUtf8(message);
  EXPECT_FALSE(Serveur->Actif());
  // End of input lets the child's read return, and it then exits with code 0.
  python.FermerEntree();
  EXPECT_EQ(python.Attendre(), 0);
}

TEST_F(VclCommTcp, TheNetworkSettingsFileSizesTheListeningSocket) {
  // The clock value in the name keeps concurrent or repeated runs from sharing a directory.
  const fs::path dossier =
      fs::temp_directory_path() /
      ("configreseau-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(dossier);
  // The server's limits too; a value out of bounds leaves the current one.
  std::ofstream(dossier / "ConfigReseau.ini")
      << "[sockets]\nrcvbuf=96\nsndbuf=80\n[serveur]\nmaxclients=3\navantidentification=64\nparconnexion=0\n";
  // Registered before Demarrer, because the settings have to be found by the time the server is
  // active. The trailing slash makes the folder a prefix to which a file name can be appended.
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
      IDossierSpecial::IID, IPtr<IDossierSpecial>(Creer<TDossierTravailTest>(Utf8VersString(dossier.string() + "/"))));
  Demarrer();
  // The file gives sizes in KiB while the server reports bytes: 96 becomes 98304 and 80 becomes
  // 81920.
  EXPECT_EQ(Serveur->TailleTamponReceptionEcoute(), 96 * 1024);
  EXPECT_EQ(Serveur->TailleTamponEmissionEcoute(), 80 * 1024);
  // Demarrer passed default parameters, so 3 shows that the file's value prevails over them.
  EXPECT_EQ(Serveur->ParametresServeur().MaxClients, 3);
  EXPECT_EQ(Serveur->MaxClientsEffectif(), 3);
  EXPECT_EQ(Serveur->ParametresServeur().TailleAvantIdentification, 64 * 1024);
  // The file's 0 is out of bounds, so the default size stays in place.
  EXPECT_EQ(Serveur->ParametresServeur().TailleParConnexion, TParametresServeurTcp().TailleParConnexion);
  // The checks above are EXPECTs, which do not leave the test, so this cleanup is reached even
  // when one fails. A folder left registered would change the settings of the tests that follow.
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IDossierSpecial::IID);
  fs::remove_all(dossier);
}

TEST_F(VclCommTcp, WhatTheSocketDoesNotTakeWaitsAndLeavesInOrder) {
  Demarrer();
  std::unique_ptr<TClientTest> client;
  const int32_t ident = Connecter(client);
  // 32 orders of 256 KiB while the client reads nothing: more than the
  // sockets hold.
  std::vector<Octets> envois;
  for (int i = 0; i < 32; ++i) {
    // Each order is filled with its own index, so a swapped, lost or repeated piece shows up in
    // the comparison. Together they make 8 MiB.
    envois.emplace_back(256 * 1024, static_cast<uint8_t>(i));
    Serveur->EnvoyerOrdreReseau(ident, envois.back());
  }
  // The sends returned although the client read nothing: the surplus is kept by the server instead
  // of blocking the caller.
  EXPECT_GT(Serveur->OctetsEnAttenteEmission(ident), 0);
  for (int i = 0; i < 32; ++i) {
    const std::optional<TOrdreTcpDecode> ordre = client->Recevoir();
    ASSERT_TRUE(ordre) << i;
    // The 14 bytes are the network order's head, so each order carries 14 + 262144 = 262158 bytes
    // of parameters.
    ASSERT_EQ(ordre->Parametres.size(), 14u + envois[i].size());
    EXPECT_EQ(Octets(ordre->Parametres.begin() + 14, ordre->Parametres.end()), envois[i]) << i;
  }
  EXPECT_EQ(Serveur->OctetsEnAttenteEmission(ident), 0);
}

TEST_F(VclCommTcp, TooMuchWaitingToBeSentClosesTheSocket) {
  Demarrer();
  std::unique_ptr<TClientTest> client;
  const int32_t ident = Connecter(client);
  // With a limit of 1 MiB, about four orders of 256 KiB may wait once the sockets are full.
  Serveur->DefinirLimiteAttenteEmission(1 << 20);
  // The loop ends as soon as the server drops the client. Its bound of 128 orders, 32 MiB, only
  // keeps a server that fails to do so from sending forever.
  for (int i = 0; i < 128 && Serveur->TableClientConnecte()->Nombre() == 1; ++i)
    Serveur->EnvoyerOrdreReseau(ident, Octets(256 * 1024, 1));
  // Checked without pumping first: the send that goes over the limit removes the client itself, so
  // a caller may find its client gone after a send.
  EXPECT_EQ(Serveur->TableClientConnecte()->Nombre(), 0u);
  EXPECT_EQ(Suppressions, (std::vector<int32_t>{ident}));
}

// One kind of bad traffic: Nom labels a failed check, Envoi sends it over an identified number,
// and Message is the full text that the subscriber must receive.
struct TCasErreurFormat {
  const char* Nom;
  std::function<void(TClientTest&, int32_t AIdent)> Envoi;
  const char16_t* Message;
};

TEST_F(VclCommTcp, MalformedTrafficIsReportedAndClosesTheSender) {
  Octets trameCanal;
  // The frame is written byte by byte, low byte first: eight bytes of signature, eight of length,
  // then the content.
  for (int i = 0; i < 8; ++i) trameCanal.push_back(static_cast<uint8_t>(SignatureTrame(0xA0) >> (8 * i)));
  // The length field holds the content's size multiplied by kFacteurLongueurTrame, here for the
  // two bytes added next.
  for (int i = 0; i < 8; ++i) trameCanal.push_back(static_cast<uint8_t>((kFacteurLongueurTrame * 2) >> (8 * i)));
  trameCanal.insert(trameCanal.end(), {1, 2});
  // Several cases sit just past a boundary: 13 bytes is one less than a network order's head, and
  // the identification request has a single byte too many. The last one sends 1 MiB of identical
  // bytes, which deflate to very little, so the refusal comes from the inflated size and not from
  // the frame's.
  const TCasErreurFormat cas[] = {
      {"heartbeat with parameters", [](TClientTest& c, int32_t i) { c.EnvoyerOrdre(i, CM_HEARTBEAT, {1, 2, 3}); },
       u"Les données reçues ont un format incorrect (Heart bit avec paramètres (taille paramètres = 3))"},
      {"channel frame", [&](TClientTest& c, int32_t) { c.Envoyer(trameCanal); },
       u"Les données reçues ont un format incorrect (Tentative de connexion depuis une version plus récente.)"},
      {"unknown order", [](TClientTest& c, int32_t i) { c.EnvoyerOrdre(i, 0x1234, {}); },
       u"Les données reçues ont un format incorrect (Ordre réseau 0x1234 non trouvé)"},
      {"short network order", [](TClientTest& c, int32_t i) { c.EnvoyerOrdre(i, CM_ENVOYER_OrdreReseau, Octets(13)); },
       u"Les données reçues ont un format incorrect (Taille erronée 13 pour ordre CM_ENVOYER_OrdreReseau)"},
      {"data past the block",
       [](TClientTest& c, int32_t i) {
         // The head announces 5 bytes of data but 4 follow. The message reports the size of the
         // whole, 14 + 4 = 18.
         Octets parametres = TeteOrdreReseau(i, 5);
         parametres.insert(parametres.end(), {1, 2, 3, 4});
         c.EnvoyerOrdre(i, CM_ENVOYER_OrdreReseau, parametres);
       },
       u"Les données reçues ont un format incorrect (Taille erronée 18 pour ordre CM_ENVOYER_OrdreReseau)"},
      {"identification request with a byte too many",
       [](TClientTest& c, int32_t) {
         TypeParametresDemandeIdentConnexionAvecCanal demande;
         // The request is well formed up to this point, so the extra byte alone causes the
         // refusal.
         Octets parametres = EcrireDemandeIdentConnexion(demande);
         parametres.push_back(0);
         c.EnvoyerOrdre(0, CM_DEMANDER_IDENT_CONNEXION, parametres);
       },
       u"Les données reçues ont un format incorrect (Format invalide pour ordre CM_DEMANDER_IDENT_CONNEXION)"},
      {"host record too short", [](TClientTest& c, int32_t i) { c.EnvoyerOrdre(i, CM_ENVOYER_HOST, Octets(9)); },
       u"Les données reçues ont un format incorrect (Taille erronée 9 pour ordre CM_ENVOYER_HOST)"},
      {"deflated past the cap",
       [](TClientTest& c, int32_t i) { c.EnvoyerOrdre(i, CM_ENVOYER_HOST, Octets(1 << 20, ' ')); },
       u"Les données reçues ont un format incorrect (Exception (Erreur de Decompression.) pendant le décodage de "
       u"l'ordre)"},
  };
  Demarrer();
  for (const TCasErreurFormat& c : cas) {
    // A new connection for each case, since the one before was closed by its error.
    std::unique_ptr<TClientTest> client;
    const int32_t ident = Connecter(client);
    // Cleared so that exactly one error must come from this case. Fermetures is not cleared, which
    // is why its last entry is the one compared.
    Abonne->Erreurs.clear();
    c.Envoi(*client, ident);
    EXPECT_TRUE(client->Ferme()) << c.Nom;
    ASSERT_EQ(Abonne->Erreurs.size(), 1u) << c.Nom;
    EXPECT_EQ(Abonne->Erreurs[0], c.Message) << c.Nom;
    EXPECT_EQ(Abonne->Fermetures.back(), static_cast<uint64_t>(ident)) << c.Nom;
  }
  EXPECT_EQ(Serveur->TableClientConnecte()->Nombre(), 0u);
  // The operations journal accumulates over the cases, so its first entry belongs to the first of
  // them, the heartbeat with parameters.
  ASSERT_FALSE(JournalOperations->Entrees.empty());
  EXPECT_EQ(JournalOperations->Entrees[0].Categories, (TCategoriesJournal{u"BASE"}));
  EXPECT_EQ(JournalOperations->Entrees[0].Message,
            u"GestionExceptionErreurCommunication - Exception EMauvaisFormatEchangeDonneesException : "
            u"Les données reçues ont un format incorrect (Heart bit avec paramètres (taille paramètres = 3))");
}

TEST_F(VclCommTcp, NetworkOrdersReachTheHandlerAndAnEmptyOneIsHandedOver) {
  Demarrer();
  std::unique_ptr<TClientTest> client;
  const int32_t ident = Connecter(client);
  // An order without data still counts as an order: the handler is called with an empty vector
  // instead of being skipped.
  client->EnvoyerOrdreReseau(ident, {});
  client->EnvoyerOrdreReseau(ident, {9, 8, 7});
  ASSERT_TRUE(Pomper([&] { return OrdresReseau.size() == 2; }));
  EXPECT_EQ(OrdresReseau[0], (std::pair<int32_t, Octets>{ident, {}}));
  EXPECT_EQ(OrdresReseau[1], (std::pair<int32_t, Octets>{ident, {9, 8, 7}}));
}

TEST_F(VclCommTcp, ADroppedNetworkOrderLeavesTheRestForTheNextRead) {
  Demarrer();
  std::unique_ptr<TClientTest> client;
  const int32_t ident = Connecter(client);
  // A network order of sub-version 1 (deflated), then a valid one, in one
  // write.
  Octets parametres = TeteOrdreReseau(ident, 1);
  parametres.push_back(1);
  Octets trameAbandonnee = tests::TrameDeTest(
      kSousVersionOrdreCompresse,
      tests::ZlibDeTest(tests::BlocOrdreDeTest(CM_ENVOYER_OrdreReseau, ident, parametres, 1)));
  std::vector<Octets> blocs{TeteOrdreReseau(ident, 0)};
  const Octets envoi = ConstruireTrameOrdre(ident, CM_ENVOYER_OrdreReseau, blocs);
  // Joined into a single write so that both orders can reach the server in the same read; sent
  // apart, the second would bring its own read event and hide the behaviour tested here.
  trameAbandonnee.insert(trameAbandonnee.end(), envoi.begin(), envoi.end());
  client->Envoyer(trameAbandonnee);
  // The dropped order neither closes the connection nor brings an answer, and the valid order
  // behind it is not delivered yet.
  EXPECT_TRUE(client->Silencieux());
  EXPECT_TRUE(OrdresReseau.empty());
  // The next read event decodes what waited.
  client->EnvoyerOrdre(ident, CM_HEARTBEAT);
  // One order and not two: the first was discarded for good, while the second had stayed in the
  // buffer.
  ASSERT_TRUE(Pomper([&] { return OrdresReseau.size() == 1; }));
  EXPECT_EQ(OrdresReseau[0], (std::pair<int32_t, Octets>{ident, {}}));
}

TEST_F(VclCommTcp, OrdersUnderAnotherConnectionsIdentifierCloseTheSenderOnly) {
  Demarrer();
  std::unique_ptr<TClientTest> a, b;
  const int32_t identA = Connecter(a);
  const int32_t identB = Connecter(b);
  const int32_t logiqueB = DemanderIdent(*b, 3);
  // Three ways of borrowing an identifier follow: another socket's own, a logical client of
  // another gateway, and a disconnection notice that names such a client. In each the sender loses
  // its connection and the handlers see nothing.
  a->EnvoyerOrdreReseau(identB, {1});
  EXPECT_TRUE(a->Ferme());
  std::unique_ptr<TClientTest> c;
  const int32_t identC = Connecter(c);
  TEnvoiHostClient host;
  c->EnvoyerOrdre(logiqueB, CM_ENVOYER_HOST, host.Serialiser(VHC_HostClient));
  EXPECT_TRUE(c->Ferme());
  std::unique_ptr<TClientTest> d;
  const int32_t identD = Connecter(d);
  // The order itself travels under D's own identifier; the foreign one is in its parameters, a
  // little-endian integer whose low byte is enough for these small numbers. Checking the order's
  // identifier alone would let it through.
  d->EnvoyerOrdre(identD, CM_NOTIFDECONNEXIONCLIENTPASSERELLE,
                  {static_cast<uint8_t>(logiqueB), 0, 0, 0});
  EXPECT_TRUE(d->Ferme());
  EXPECT_TRUE(OrdresReseau.empty());
  EXPECT_TRUE(HostsRecus.empty());
  // B and its logical client are untouched and still served.
  uint32_t numero = 0;
  TypeClientIP* record = nullptr;
  EXPECT_TRUE(Serveur->TrouverClientConnecteDIdent(identB, numero, record));
  EXPECT_TRUE(Serveur->TrouverClientConnecteDIdent(logiqueB, numero, record));
  // The same logical identifier is accepted when it comes through B's socket, so what matters is
  // which connection carries it.
  b->EnvoyerOrdreReseau(logiqueB, {4});
  ASSERT_TRUE(Pomper([&] { return OrdresReseau.size() == 1; }));
  EXPECT_EQ(OrdresReseau[0].first, logiqueB);
  // With A at 1, B at 2 and its logical client at 3, the removals are 1, 4 and 5: the senders, not
  // the owners.
  EXPECT_EQ(Suppressions, (std::vector<int32_t>{identA, identC, identD}));
  // B's own notification removes its logical client.
  b->EnvoyerOrdre(identB, CM_NOTIFDECONNEXIONCLIENTPASSERELLE, {static_cast<uint8_t>(logiqueB), 0, 0, 0});
  ASSERT_TRUE(Pomper([&] { return Suppressions.size() == 4; }));
  EXPECT_EQ(Suppressions.back(), logiqueB);
}


// Over the maximum, a connection is accepted and closed at once; the first
// of a burst is journalled, and so is the first accepted after it.
TEST_F(VclCommTcp, ClientsOverTheMaximumAreClosedAtOnceAndJournalledOncePerBurst) {
  TParametresServeurTcp parametres;
  parametres.MaxClients = 2;
  Demarrer(nullptr, parametres);
  EXPECT_EQ(Serveur->MaxClientsEffectif(), 2);
  std::unique_ptr<TClientTest> a, b;
  Connecter(a);
  const int32_t identB = Connecter(b);
  // Each refused client is closed before the next one connects, so the three form one burst
  // without ever occupying a place.
  for (int i = 0; i < 3; ++i) {
    TClientTest refuse(Serveur->PortEcoute());
    EXPECT_TRUE(refuse.Ferme()) << i;
  }
  // Refused connections raise no readiness event, so the owner never learns of them this way.
  EXPECT_EQ(Pretes.size(), 2u);
  const String maximum = u"Serveur TCP : 2 clients connectés, le maximum. Les connexions suivantes sont refusées.";
  EXPECT_EQ(MessagesJournal(), std::vector<String>{maximum});
  a->Socket.Fermer();
  // The place must be seen as free before the next client connects, or that one would be refused
  // as well.
  ASSERT_TRUE(Pomper([&] { return Serveur->NombreConnexionsDirectes() == 1; }));
  std::unique_ptr<TClientTest> c;
  // The three refused connections used up no identifier: the next one accepted follows directly on
  // B's.
  EXPECT_EQ(Connecter(c), identB + 1);
  // The server is full again, and this refusal opens a new burst, hence the second line about the
  // maximum.
  TClientTest refuse(Serveur->PortEcoute());
  EXPECT_TRUE(refuse.Ferme());
  EXPECT_EQ(MessagesJournal(),
            (std::vector<String>{maximum, u"Serveur TCP : connexions de nouveau acceptées, après 3 refusées.", maximum}));
  for (const auto& entree : JournalOperations->Entrees) EXPECT_EQ(entree.Categories, (TCategoriesJournal{u"BASE"}));
  // The clients served are still served.
  c->EnvoyerOrdreReseau(identB + 1, {4, 2});
  ASSERT_TRUE(Pomper([&] { return OrdresReseau.size() == 1; }));
}

// Until its peer sends its host record, a connection takes only small frames
// (refused from their head) and small inflated blocks; afterwards, frames and
// blocks up to its budget.
TEST_F(VclCommTcp, PeersAreHeldToSmallFramesUntilTheyIdentifyThemselves) {
  // The test's block of 200 KiB lies between the two limits, 128 KiB before identification and 1
  // MiB after, so the same order is refused first and accepted later.
  TParametresServeurTcp parametres;
  parametres.TailleAvantIdentification = 128 * 1024;
  parametres.TailleParConnexion = 1024 * 1024;
  Demarrer(nullptr, parametres);
  const Octets grand(200 * 1024, 5);
  std::unique_ptr<TClientTest> inconnu;
  const int32_t identInconnu = Connecter(inconnu);
  inconnu->EnvoyerOrdreReseau(identInconnu, grand);
  EXPECT_TRUE(inconnu->Ferme());
  ASSERT_EQ(Abonne->Erreurs.size(), 1u);
  EXPECT_EQ(Abonne->Erreurs[0],
            u"Les données reçues ont un format incorrect (Exception (Taille erronée !) pendant le décodage de l'ordre)");

  std::unique_ptr<TClientTest> client;
  const int32_t ident = ConnecterIdentifie(client);
  client->EnvoyerOrdreReseau(ident, grand);
  ASSERT_TRUE(Pomper([&] { return OrdresReseau.size() == 1; }));
  EXPECT_EQ(OrdresReseau[0], (std::pair<int32_t, Octets>{ident, grand}));
  // A block inflating past the budget is refused all the same.
  client->EnvoyerOrdre(ident, CM_ENVOYER_HOST, Octets(2 * 1024 * 1024, ' '));
  EXPECT_TRUE(client->Ferme());
  ASSERT_EQ(Abonne->Erreurs.size(), 2u);
  EXPECT_EQ(Abonne->Erreurs[1], u"Les données reçues ont un format incorrect (Exception (Erreur de Decompression.) "
                                u"pendant le décodage de l'ordre)");
}

// A large deflated block is inflated a slice per turn of the loop: a client
// whose order came after it is served before it is done.
TEST_F(VclCommTcp, AClientIsServedWhileAnotherOnesLargeBlockIsInflated) {
  Demarrer();
  std::unique_ptr<TClientTest> gros, petit;
  // The large sender identifies itself first, since its block would otherwise be refused as too
  // big for an unknown peer. The small one needs no such step for three bytes.
  const int32_t identGros = ConnecterIdentifie(gros);
  const int32_t identPetit = Connecter(petit);
  // 16 MiB of one repeated byte make a short frame but a long inflation, which is the work that
  // has to be spread over the loop's turns.
  const Octets donnees(16 * 1024 * 1024, 'x');
  Octets parametres = TeteOrdreReseau(identGros, static_cast<int32_t>(donnees.size()));
  parametres.insert(parametres.end(), donnees.begin(), donnees.end());
  const Octets trame = tests::TrameDeTest(
      kSousVersionOrdreCompresse,
      tests::ZlibDeTest(tests::BlocOrdreDeTest(CM_ENVOYER_OrdreReseau, identGros, parametres, kSousVersionOrdreReseau)));
  // Both are sent before the server's loop runs again.
  gros->Envoyer(trame);
  petit->EnvoyerOrdreReseau(identPetit, {1, 2, 3});
  ASSERT_TRUE(Pomper([&] { return OrdresReseau.size() == 2; }));
  // The small order was sent second and yet arrives first. Inflating the large block in one go
  // would reverse these two entries.
  EXPECT_EQ(OrdresReseau[0], (std::pair<int32_t, Octets>{identPetit, {1, 2, 3}}));
  EXPECT_EQ(OrdresReseau[1].first, identGros);
  EXPECT_EQ(OrdresReseau[1].second, donnees);
}

// Role: a server whose process may hold only a few more descriptors than it
// has (a limit it cannot raise), all of them taken but three once it
// listens. It tells its port, then the journal line of the first refused
// acceptance; it then frees the descriptors and tells its journal once ten
// clients are served.
TEST(VclCommTcpRole, DISABLED_ServeurAuBoutDeSesDescripteurs) {
  IPtr<test::TJournalOperationsDeTest> journal = Creer<test::TJournalOperationsDeTest>();
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
      IAdminJournalEvenement::IID, IPtr<IAdminJournalEvenement>(journal));
  const fs::directory_iterator ouverts("/proc/self/fd");
  // The count includes the descriptor that the iteration itself holds open.
  const auto nombre = static_cast<rlim_t>(std::distance(begin(ouverts), end(ouverts)));
  // Both the soft and the hard limit are lowered. The margin of 64 leaves room for the server, its
  // listening socket and the 20 clients allowed.
  const rlimit limite{nombre + 64, nombre + 64};
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limite), 0);
  TCommunicationTcpServeur serveur(nullptr, nullptr);
  serveur.SetAdresseLocal(u"127.0.0.1");
  TParametresServeurTcp parametres;
  parametres.MaxClients = 20;  // within what the limit allows
  serveur.DefinirParametresServeur(parametres);
  serveur.FSurCommunicationPrete = [&](int32_t ALocal, int32_t AIdent, int32_t, int32_t) {
    serveur.EnvoyerIdentConnexion(AIdent, ALocal, AIdent, 0, 0);
  };
  ASSERT_TRUE(serveur.Activer());
  std::vector<int> occupes;
  // Opens until the system refuses, which takes up whatever is left under the limit without having
  // to compute it.
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) occupes.push_back(fd);
  // Three descriptors are given back, fewer than the ten clients need, so acceptance starts and
  // then runs out.
  for (int i = 0; i < 3; ++i) {
    ::close(occupes.back());
    occupes.pop_back();
  }
  // The port is told only now, with the descriptors already taken, so no client can connect while
  // there is still room.
  test::SignalerAuParent(std::to_string(serveur.PortEcoute()));
  ASSERT_TRUE(Pomper([&] { return !journal->Entrees.empty(); }));
  test::SignalerAuParent(StringVersUtf8(journal->Entrees[0].Message));
  for (const int fd : occupes) ::close(fd);
  // Nothing connects at this stage: the count can reach ten only if the server takes up the
  // waiting connections again by itself.
  ASSERT_TRUE(Pomper([&] { return serveur.NombreConnexionsDirectes() == 10; }));
  // The whole journal is sent, so the parent receives the first line a second time. A failure
  // journalled at each retry would show here as extra lines.
  for (const auto& entree : journal->Entrees) test::SignalerAuParent(StringVersUtf8(entree.Message));
  test::SignalerAuParent("fin");
  // The clients read what they were sent before the server goes.
  std::string ligne;
  // Blocks until the parent closes this process's input, which it does after reading everything.
  std::getline(std::cin, ligne);
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IAdminJournalEvenement::IID);
}

// A connection the system cannot accept for want of descriptors waits in its
// queue: the failure is journalled once and acceptance is tried again a
// little later, so that the connections waiting are served once descriptors
// are free, without any new one arriving.
TEST_F(VclCommTcp, AnAcceptanceRefusedForWantOfDescriptorsIsTriedAgainOnceSomeAreFree) {
  // The sanitizer's check of dynamic types needs descriptors of its own: it
  // is kept quiet in the role, whose descriptors are all taken.
  const char* options = getenv("UBSAN_OPTIONS");
  // Options already set are kept and joined with a colon. When the variable is missing or empty,
  // the colon is left out too.
  const std::string optionsRole = std::string(options != nullptr && *options != 0 ? std::string(options) + ":" : "") +
                                  "suppressions=" + (DossierFixtures() / "ubsan_sans_descripteurs.supp").string();
  // Set before the role is launched, because a child process receives its environment when it
  // starts.
  const TVariableEnvironnementTemporaire ubsan("UBSAN_OPTIONS", optionsRole.c_str());
  const auto role = test::LancerRoleEnfant("VclCommTcpRole.DISABLED_ServeurAuBoutDeSesDescripteurs");
  const std::optional<std::string> port = test::LigneRoleEnfant(*role);
  ASSERT_TRUE(port);
  // All ten are opened while the server can accept only some: the system completes the others in
  // the listening queue, so connecting does not wait for the server to accept.
  std::vector<std::unique_ptr<tests::TPairOrdresTcp>> clients;
  for (int i = 0; i < 10; ++i)
    clients.push_back(std::make_unique<tests::TPairOrdresTcp>(
        platform::TSocketTcp::Connecter("127.0.0.1", static_cast<uint16_t>(std::stoi(*port)))));
  EXPECT_EQ(test::LigneRoleEnfant(*role),
            "Serveur TCP : échec de l'acceptation d'une connexion (Trop de fichiers sont ouverts). Nouvel essai dans "
            "200 ms.");
  for (auto& client : clients) {
    const std::optional<TOrdreTcpDecode> ident = client->Recevoir();
    EXPECT_TRUE(ident && ident->OrdreId == CM_ENVOYER_IDENT_CONNEXION);
  }
  std::vector<std::string> lignes;
  // Ends at the closing word, or when the role's output stops, so a role that died early gives a
  // failed comparison instead of a hang.
  while (std::optional<std::string> ligne = test::LigneRoleEnfant(*role)) {
    if (*ligne == "fin") break;
    lignes.push_back(*ligne);
  }
  EXPECT_EQ(lignes, (std::vector<std::string>{
                        "Serveur TCP : échec de l'acceptation d'une connexion (Trop de fichiers sont ouverts). "
                        "Nouvel essai dans 200 ms.",
                        "Serveur TCP : acceptation des connexions rétablie."}));
  // Releases the role from its last read, and its exit code then tells whether its own checks
  // passed.
  role->FermerEntree();
  EXPECT_EQ(role->Attendre(), 0);
}

using tests::TPairPython;

TEST_F(VclCommTcp, AResetConnectionIsReportedAsASocketErrorAndRemoved) {
  Demarrer();
  std::vector<std::pair<int32_t, int32_t>> erreurs;
  Serveur->FSurErreurSocket = [&](int32_t AIdent, platform::TGenreErreurSocketTcp AGenre, int32_t& ACode) {
    // The reset is discovered while reading, hence the reception kind.
    EXPECT_EQ(AGenre, platform::TGenreErreurSocketTcp::Reception);
    erreurs.emplace_back(AIdent, ACode);
  };
  TPairPython python;
  python.Commande("connect " + std::to_string(Serveur->PortEcoute()));
  ASSERT_EQ(python.Reponse(), "ok");
  ASSERT_TRUE(Pomper([&] { return Pretes.size() == 1; }));
  python.Commande("reset");
  ASSERT_EQ(python.Reponse(), "ok");
  ASSERT_TRUE(Pomper([&] { return Suppressions.size() == 1; }));
  // The error is given as a Winsock code whatever the platform's own number is, and the server
  // keeps the last one in CodeErreur.
  EXPECT_EQ(erreurs, (std::vector<std::pair<int32_t, int32_t>>{{1, platform::WSAECONNRESET}}));
  EXPECT_EQ(Serveur->CodeErreur(), platform::WSAECONNRESET);
}

// An empty array becomes a dash, since an empty argument would vanish from a command line split on
// spaces. For example {1, 2} gives 0102.
std::string Hex(const Octets& AOctets) {
  static const char* chiffres = "0123456789abcdef";
  std::string texte;
  for (const uint8_t o : AOctets) {
    texte += chiffres[o >> 4];
    texte += chiffres[o & 15];
  }
  return texte.empty() ? "-" : texte;
}

TEST_F(VclCommTcp, APythonPeerSpeaksAsDirectClientAndAsGateway) {
  Demarrer();
  TPairPython python;
  python.Commande("connect " + std::to_string(Serveur->PortEcoute()));
  ASSERT_EQ(python.Reponse(), "ok");
  ASSERT_TRUE(Pomper([&] { return Pretes.size() == 1; }));
  // CM_ENVOYER_IDENT_CONNEXION: local 0, final 1, then two zeros.
  python.Commande("recv");
  // The peer prints the order's number, its identifier and the parameters in hexadecimal.
  EXPECT_EQ(python.Reponse(), "1114114 1 00000000010000000000000000000000");

  python.Commande("reseau 1 0a0b0c");
  ASSERT_TRUE(Pomper([&] { return OrdresReseau.size() == 1; }));
  EXPECT_EQ(OrdresReseau[0], (std::pair<int32_t, Octets>{1, {10, 11, 12}}));
  Serveur->EnvoyerOrdreReseau(1, {0xCA, 0xFE});
  python.Commande("recv");
  // The 14-byte head comes before the data: the identifier 1 at its third byte, and in its last
  // four the data's length, 02000000 for the two bytes cafe.
  EXPECT_EQ(python.Reponse(), "458755 1 0500010000000000000002000000cafe");

  // As a gateway: two logical clients.
  python.Commande("demander 21 192.168.1.5 4000 premier");
  ASSERT_TRUE(Pomper([&] { return Pretes.size() == 2; }));
  python.Commande("recv");
  // The gateway's number 21 comes back as 15 in hexadecimal, followed by the identifier 2 allotted
  // to it.
  EXPECT_EQ(python.Reponse(), "1114114 2 15000000020000000000000000000000");
  python.Commande("demander 22 192.168.1.6 4001 second");
  ASSERT_TRUE(Pomper([&] { return Pretes.size() == 3; }));
  python.Commande("recv");
  EXPECT_EQ(python.Reponse(), "1114114 3 16000000030000000000000000000000");
  EXPECT_EQ(Serveur->GetInfoConnexionDepuisIdent(3), u"second");

  // Sent in the order 3 then 2, so the entries checked below follow the arrival and not the
  // identifiers.
  python.Commande("reseau 3 " + Hex({1, 2}));
  python.Commande("reseau 2 " + Hex({3}));
  ASSERT_TRUE(Pomper([&] { return OrdresReseau.size() == 3; }));
  EXPECT_EQ(OrdresReseau[1], (std::pair<int32_t, Octets>{3, {1, 2}}));
  EXPECT_EQ(OrdresReseau[2], (std::pair<int32_t, Octets>{2, {3}}));
  // To a logical client: through its gateway's socket, under its identifier.
  Serveur->EnvoyerOrdreReseau(2, {0x55});
  python.Commande("recv");
  EXPECT_EQ(python.Reponse(), "458755 2 050002000000000000000100000055");

  // The first number is the gateway's, under which the notice travels; the second is the logical
  // client that left.
  python.Commande("notifdeconnexion 1 2");
  ASSERT_TRUE(Pomper([&] { return Suppressions.size() == 1; }));
  EXPECT_EQ(Suppressions[0], 2);
  python.Commande("close");
  EXPECT_EQ(python.Reponse(), "ok");
  ASSERT_TRUE(Pomper([&] { return Suppressions.size() == 3; }));
  // Client 2 had already been removed by the notice, so closing the gateway reports only 3 and
  // then the gateway itself, with no second removal of 2.
  EXPECT_EQ(Suppressions, (std::vector<int32_t>{2, 3, 1}));
}

// A host document built by a peer of its own (python's xml.etree) is read
// whole, and the peer reads the server's minimal record back.
TEST_F(VclCommTcp, APythonPeerExchangesHostRecords) {
  Demarrer();
  std::vector<TEnvoiHostClient> hosts;
  // Replaces the fixture's handler, because the whole record is examined here and not just its
  // origin.
  Serveur->FOnReceptionHostClient = [&](int32_t, const TEnvoiHostClient& AHost) { hosts.push_back(AHost); };
  Serveur->FGenreProduit = PQL_KX;
  Serveur->FGenreApplication = KAP_Controleur;
  // Called to complete the server's record before it is sent; the version set here is what the
  // peer prints at the end.
  Serveur->FOnRemplirInfosHostServeur = [](TCommunicationTcp&, int32_t, TEnvoiHostServeurMinimal& AHost) {
    AHost.FVersion = TypeVersion::Create({2025, 1, 4});
  };
  TPairPython python;
  python.Commande("connect " + std::to_string(Serveur->PortEcoute()));
  ASSERT_EQ(python.Reponse(), "ok");
  ASSERT_TRUE(Pomper([&] { return Pretes.size() == 1; }));
  python.Commande("recv");
  ASSERT_EQ(python.Reponse(), "1114114 1 00000000010000000000000000000000");
  python.Commande("host 1 21200 poste python");
  const std::string envoye = python.Reponse();
  // The peer answers with "sent " followed by its process number, which is compared later with the
  // one in the record: substr(5) skips those five characters.
  ASSERT_EQ(envoye.rfind("sent ", 0), 0u) << envoye;
  ASSERT_TRUE(Pomper([&] { return hosts.size() == 1; }));
  const TEnvoiHostClient& host = hosts[0];
  EXPECT_EQ(host.FVersionDeserialisation, VHC_HostClient);
  EXPECT_EQ(host.FGenreProduit, PQL_KX);
  EXPECT_EQ(host.FGenreApplication, KAP_Client);
  EXPECT_EQ(host.FVersion, TypeVersion::Create({2025, 3}));
  EXPECT_EQ(host.FStrVersion, u"2025.3");
  EXPECT_EQ(host.FPaysDeDistribution, SUISSE);
  EXPECT_EQ(host.FVersionWindows, u"python");
  EXPECT_EQ(host.FHost, u"poste python");
  EXPECT_EQ(host.FIdPoste, u"{00000000-0000-4000-8000-000000000001}");
  EXPECT_EQ(host.FOptions, (TypeOptionsLancement{OL_MiseAJour, OL_RetablissementConnexion}));
  EXPECT_EQ(host.FIdSession, u"{00000000-0000-4000-8000-000000000002}");
  EXPECT_EQ(host.FTailleBufferReception, 8192);
  EXPECT_EQ(host.FTailleBufferEmission, 4096);
  EXPECT_EQ(host.FAdresseServeurDistant, u"127.0.0.1");
  EXPECT_EQ(host.FPortServeurDistant, 21200);
  EXPECT_FALSE(host.FConnexionInterne);
  EXPECT_FALSE(host.FViaRelais);
  EXPECT_EQ(std::to_string(host.FProcessId), envoye.substr(5));

  python.Commande("recvhost");
  // The peer prints the root element, the product and the version it parsed, which shows that the
  // server's record can be read by something other than the server's own code.
  EXPECT_EQ(python.Reponse(), "host Root PQL_KX 2025.1.4");
  python.Commande("close");
  EXPECT_EQ(python.Reponse(), "ok");
}

}  // namespace
}  // namespace ql::test_VclCommTcpTest
