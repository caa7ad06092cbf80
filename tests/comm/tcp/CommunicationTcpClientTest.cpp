#include "comm/tcp/CommunicationTcpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/base/AccesNonAligne.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/reseau/VCLBufferDynamique.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/Processus.h"
#include "tests/comm/tcp/PairOrdresTcpDeTest.h"

namespace ql::test_CommunicationTcpClient {
namespace {

using Octets = std::vector<uint8_t>;

using tests::Pomper;
using TAbonneTest = tests::TAbonneCommunicationDeTest;

// The server end: a listener, and the raw peer it accepts, which sends what
// the test forges and decodes what the client sends.
class TServeurBrut : public tests::TPairOrdresTcp {
 public:
  TServeurBrut() : Ecouteur("127.0.0.1", 0) {}

  bool Accepter() {
    return Pomper([&] { return Ecouteur.EssayerAccepter(Socket); });
  }
  void EnvoyerIdent(int32_t AIdentBloc, int32_t ALocal, int32_t AFinal, int32_t ADonnees, int32_t AControleur) {
    Octets valeurs(16);
    const int32_t champs[4] = {ALocal, AFinal, ADonnees, AControleur};
    for (int i = 0; i < 4; ++i) EcrirePetitBoutiste32(valeurs.data() + 4 * i, static_cast<uint32_t>(champs[i]));
    EnvoyerOrdre(AIdentBloc, CM_ENVOYER_IDENT_CONNEXION, valeurs);
  }
  void EnvoyerTrameCanal(const Octets& APayload) {
    Octets trame;
    for (int i = 0; i < 8; ++i) trame.push_back(static_cast<uint8_t>(SignatureTrame(kDrapeauTrameCanal) >> (8 * i)));
    const uint64_t longueur = kFacteurLongueurTrame * APayload.size();
    for (int i = 0; i < 8; ++i) trame.push_back(static_cast<uint8_t>(longueur >> (8 * i)));
    trame.insert(trame.end(), APayload.begin(), APayload.end());
    Envoyer(trame);
  }

  platform::TEcouteurTcp Ecouteur;
};

// A client whose events are recorded.
class CommunicationTcpClient : public ::testing::Test {
 protected:
  void SetUp() override {
    Client.FAbonneCommunication = Abonne;
    Client.FSurConnexion = [this](TCommunicationTcp&, int32_t AIdent, int32_t) { Connexions.push_back(AIdent); };
    Client.FSurDeconnexion = [this](int32_t AIdent) { Deconnexions.push_back(AIdent); };
    Client.FSurErreurSocket = [this](int32_t, platform::TGenreErreurSocketTcp AGenre, int32_t& ACode) {
      ErreursSocket.push_back(ACode);
      GenresErreurs.push_back(AGenre);
    };
    Client.FSurAffectationIdentConnexion = [this](int32_t ALocal, int32_t AFinal) {
      Affectations.emplace_back(ALocal, AFinal);
    };
    Client.FSurCommunicationPrete = [this](int32_t ALocal, int32_t AFinal, int32_t, int32_t) {
      Pretes.emplace_back(ALocal, AFinal);
    };
  }

  // Connects the client to the raw server and accepts it.
  void ConnecterAuServeurBrut() {
    Client.SetPortDistant(Brut.Ecouteur.Port());
    ASSERT_TRUE(Client.Activer());
    ASSERT_TRUE(Brut.Accepter());
    ASSERT_TRUE(Pomper([&] { return Client.Connecte(); }));
  }

  IPtr<TAbonneTest> Abonne = Creer<TAbonneTest>();
  TServeurBrut Brut;
  TCommunicationTcpClient Client;
  std::vector<int32_t> Connexions;
  std::vector<int32_t> Deconnexions;
  std::vector<int32_t> ErreursSocket;
  std::vector<platform::TGenreErreurSocketTcp> GenresErreurs;
  std::vector<std::pair<int32_t, int32_t>> Affectations;
  std::vector<std::pair<int32_t, int32_t>> Pretes;
};

// Against the project's own server: the client connects by address or by
// name, is identified, sends its host record and gets the server's.
TEST_F(CommunicationTcpClient, IdentifiedByTheServerItExchangesHostRecords) {
  for (const char16_t* adresse : {u"127.0.0.1", u" 127.0.0.1 ", u"localhost"}) {
    SCOPED_TRACE(StringVersUtf8(adresse));
    TCommunicationTcpServeur serveur(nullptr, nullptr);
    serveur.SetAdresseLocal(u"127.0.0.1");
    serveur.FSurCommunicationPrete = [&](int32_t ALocal, int32_t AIdent, int32_t, int32_t) {
      serveur.EnvoyerIdentConnexion(AIdent, ALocal, AIdent, 5, 7);
    };
    std::vector<TEnvoiHostClient> hostsClient;
    serveur.FOnReceptionHostClient = [&](int32_t, const TEnvoiHostClient& AHost) { hostsClient.push_back(AHost); };
    ASSERT_TRUE(serveur.Activer());

    TCommunicationTcpClient client;
    int hostsServeur = 0;
    client.FOnReceptionHostServeur = [&](int32_t, const platform::TAdresseSocket&, const TEnvoiHostServeurMinimal&) {
      ++hostsServeur;
      return true;
    };
    client.SetAdresseDistant(adresse);
    client.SetPortDistant(serveur.PortEcoute());
    ASSERT_TRUE(client.Activer());
    ASSERT_TRUE(Pomper([&] { return hostsServeur == 1 && hostsClient.size() == 1; }));
    EXPECT_EQ(client.IdentConnexionDirecte(), 1);
    EXPECT_EQ(client.IdentConnexionServeurDonnees(), 5);
    EXPECT_EQ(client.IdentConnexionServeurLicences(), 7);
    EXPECT_NE(client.NomCanal().find(u"\"role\":\"client\""), String::npos);
    EXPECT_NE(client.NomCanal().find(u"\"id\":\"CN_1\""), String::npos);
    const TEnvoiHostClient& host = hostsClient.front();
    EXPECT_EQ(host.FHost, GetNomDNSPoste());
    EXPECT_EQ(host.FAdresseServeurDistant, String(adresse));
    EXPECT_EQ(host.FPortServeurDistant, serveur.PortEcoute());
    EXPECT_TRUE(host.FConnexionInterne);
    EXPECT_EQ(host.FProcessId, platform::IdentifiantProcessusCourant());
    EXPECT_GT(host.FTailleBufferReception, 0);
    EXPECT_TRUE(client.EstEnConnexionInterne());

    // The server going away is the client's disconnection.
    int deconnexions = 0;
    client.FSurDeconnexion = [&](int32_t AIdent) {
      EXPECT_EQ(AIdent, 1);
      ++deconnexions;
    };
    serveur.Desactiver();
    ASSERT_TRUE(Pomper([&] { return deconnexions == 1; }));
    EXPECT_FALSE(client.Actif());
  }
}

// Identifications: a gateway's one leaves the direct identifier and sends no
// host record; a repeated direct one updates, tells again and resends the
// host record but announces the channel only once.
TEST_F(CommunicationTcpClient, IdentificationsOfTheDirectConnectionAndOfAGatewayClient) {
  ConnecterAuServeurBrut();
  EXPECT_EQ(Connexions, std::vector<int32_t>{0});

  Brut.EnvoyerIdent(3, 0, 3, 11, 12);
  std::optional<TOrdreTcpDecode> host = Brut.Recevoir();
  ASSERT_TRUE(host);
  EXPECT_EQ(host->OrdreId, CM_ENVOYER_HOST);
  EXPECT_EQ(host->IdentConnexion, 3);
  EXPECT_EQ(Client.IdentConnexionDirecte(), 3);
  EXPECT_EQ(Abonne->Ouvertures, std::vector<uint64_t>{3});

  Brut.EnvoyerIdent(3, 9, 20, 0, 0);
  ASSERT_TRUE(Pomper([&] { return Pretes.size() == 2; }));
  EXPECT_EQ(Client.IdentConnexionDirecte(), 3);
  EXPECT_EQ(Client.IdentConnexionServeurDonnees(), 11);
  EXPECT_TRUE(Brut.Silencieux()) << "no host record for a gateway's client";

  Brut.EnvoyerIdent(4, 0, 4, 21, 22);
  host = Brut.Recevoir();
  ASSERT_TRUE(host);
  EXPECT_EQ(host->OrdreId, CM_ENVOYER_HOST);
  EXPECT_EQ(host->IdentConnexion, 4);
  EXPECT_EQ(Client.IdentConnexionDirecte(), 4);
  EXPECT_EQ(Client.IdentConnexionServeurDonnees(), 21);
  EXPECT_EQ(Affectations, (std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {9, 20}, {0, 4}}));
  EXPECT_EQ(Pretes, Affectations);
  EXPECT_EQ(Abonne->Ouvertures, std::vector<uint64_t>{3}) << "the channel is announced once";

  Client.NotifierDeconnexionClientPasserelle(20);
  const std::optional<TOrdreTcpDecode> notif = Brut.Recevoir();
  ASSERT_TRUE(notif);
  EXPECT_EQ(notif->OrdreId, CM_NOTIFDECONNEXIONCLIENTPASSERELLE);
  EXPECT_EQ(notif->IdentConnexion, 4);
  ASSERT_EQ(notif->Parametres.size(), 4u);
  EXPECT_EQ(LirePetitBoutiste32(notif->Parametres.data()), 20u);
}

TEST_F(CommunicationTcpClient, AHeartbeatBeforeIdentificationCarriesIdentifierZero) {
  ConnecterAuServeurBrut();
  Client.SendHeartBeat();
  std::optional<TOrdreTcpDecode> battement = Brut.Recevoir();
  ASSERT_TRUE(battement);
  EXPECT_EQ(battement->OrdreId, CM_HEARTBEAT);
  EXPECT_EQ(battement->IdentConnexion, 0);
  EXPECT_TRUE(battement->Parametres.empty());

  Brut.EnvoyerIdent(6, 0, 6, 0, 0);
  ASSERT_TRUE(Brut.Recevoir());  // the host record
  Client.SendHeartBeat();
  battement = Brut.Recevoir();
  ASSERT_TRUE(battement);
  EXPECT_EQ(battement->IdentConnexion, 6);
}

// Switching a connected client off is its disconnection, reported once with
// its identifier (0 before the server gave one); an inactive one reports
// nothing.
TEST_F(CommunicationTcpClient, SwitchingAConnectedClientOffIsItsDisconnection) {
  ConnecterAuServeurBrut();
  Brut.EnvoyerIdent(6, 0, 6, 0, 0);
  ASSERT_TRUE(Brut.Recevoir());  // the host record
  ASSERT_TRUE(Client.Desactiver());
  EXPECT_EQ(Deconnexions, std::vector<int32_t>{6});
  EXPECT_TRUE(Brut.Ferme());
  ASSERT_TRUE(Client.Desactiver());
  EXPECT_EQ(Deconnexions, std::vector<int32_t>{6});

  TServeurBrut autre;
  Client.SetPortDistant(autre.Ecouteur.Port());
  ASSERT_TRUE(Client.Activer());
  ASSERT_TRUE(Pomper([&] { return Client.Connecte(); }));
  ASSERT_TRUE(Client.Desactiver());
  EXPECT_EQ(Deconnexions, (std::vector<int32_t>{6, 0}));
}

// A client sent from port P of 127.0.0.1 to 127.0.0.1:P reaches itself: it
// closes, deactivates and reports a disconnection of 0, never a connection.
TEST_F(CommunicationTcpClient, AConnectionToItselfIsClosed) {
  // The port was free a moment ago; another program of the run may take it
  // before the client binds it, so a few are tried.
  bool active = false;
  for (int essai = 0; essai < 20 && !active; ++essai) {
    uint16_t port;
    {
      platform::TEcouteurTcp reserve("127.0.0.1", 0);
      port = reserve.Port();
    }
    Client.SetPortLocal(port);
    Client.SetPortDistant(port);
    active = Client.Activer();
  }
  ASSERT_TRUE(active);
  ASSERT_TRUE(Pomper([&] { return !Deconnexions.empty(); }));
  EXPECT_EQ(Deconnexions, std::vector<int32_t>{0});
  EXPECT_TRUE(Connexions.empty());
  EXPECT_FALSE(Client.Actif());
  EXPECT_FALSE(Client.Connecte());
}

TEST_F(CommunicationTcpClient, ARefusedConnectionIsASocketErrorThenADisconnection) {
  uint16_t port;
  {
    platform::TEcouteurTcp reserve("127.0.0.1", 0);
    port = reserve.Port();
  }
  Client.SetPortDistant(port);
  ASSERT_TRUE(Client.Activer());
  ASSERT_TRUE(Pomper([&] { return !Deconnexions.empty(); }));
  EXPECT_EQ(ErreursSocket, std::vector<int32_t>{platform::WSAECONNREFUSED});
  EXPECT_EQ(GenresErreurs, std::vector<platform::TGenreErreurSocketTcp>{platform::TGenreErreurSocketTcp::Connexion});
  EXPECT_EQ(Deconnexions, std::vector<int32_t>{0});
  EXPECT_TRUE(Connexions.empty());
  EXPECT_FALSE(Client.Actif());

  // A name the hosts file does not hold is not asked of any outside
  // resolver here: an address that cannot be parsed nor resolved is refused.
  Client.SetAdresseDistant(u"256.1.1.1.1");
  EXPECT_FALSE(Client.Activer());
  EXPECT_FALSE(Client.Actif());
}

// The attach-point channel is announced by the first channel frame; a second
// one is refused as from a newer version, which deactivates the client and
// closes the channel.
TEST_F(CommunicationTcpClient, ASecondChannelFrameIsRefused) {
  ConnecterAuServeurBrut();
  Brut.EnvoyerTrameCanal({1, 2, 3});
  ASSERT_TRUE(Pomper([&] { return Abonne->Receptions.size() == 1; }));
  EXPECT_EQ(Abonne->Ouvertures, std::vector<uint64_t>{kIdentConnexionCanalAttache});
  EXPECT_EQ(Abonne->Receptions.front(), (std::pair<uint64_t, Octets>{kIdentConnexionCanalAttache, {1, 2, 3}}));
  EXPECT_TRUE(Client.ConnexionPointDAttacheSignalee());

  Brut.EnvoyerTrameCanal({4});
  ASSERT_TRUE(Pomper([&] { return !Client.Actif(); }));
  ASSERT_EQ(Abonne->Erreurs.size(), 1u);
  EXPECT_EQ(Abonne->Erreurs.front(),
            u"Les données reçues ont un format incorrect (Tentative de connexion depuis une version plus récente.)");
  EXPECT_EQ(Abonne->Receptions.size(), 1u);
  EXPECT_FALSE(Client.ConnexionPointDAttacheSignalee());
  EXPECT_NE(std::find(Abonne->Fermetures.begin(), Abonne->Fermetures.end(), kIdentConnexionCanalAttache),
            Abonne->Fermetures.end());
}

TEST_F(CommunicationTcpClient, AnIdentificationOfTheWrongSizeDeactivates) {
  ConnecterAuServeurBrut();
  Brut.EnvoyerOrdre(2, CM_ENVOYER_IDENT_CONNEXION, {1, 2, 3, 4});
  ASSERT_TRUE(Pomper([&] { return !Client.Actif(); }));
  ASSERT_EQ(Abonne->Erreurs.size(), 1u);
  EXPECT_EQ(Abonne->Erreurs.front(),
            u"Les données reçues ont un format incorrect (Taille erronée 4 pour ordre CM_ENVOYER_IDENT_CONNEXION)");
  EXPECT_TRUE(Affectations.empty());
}

}  // namespace
}  // namespace ql::test_CommunicationTcpClient
