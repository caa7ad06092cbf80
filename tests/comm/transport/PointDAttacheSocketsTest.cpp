/*
 * Runs the TCP server and client attach points over the loopback interface, with a sequencer bench
 * around each. The server helper waits for activation and then asks for the address it really
 * listens on, which the clients need. Tests act through raw peers or a second bench and then read
 * what the recording subscriber kept. They cover a filter's refusal and its replacement, a reset
 * connection, an exchange in both roles and a connection that finds no server.
 */
#include "comm/transport/PointDAttacheSockets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "comm/transport/SequenceurCommunication.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "tests/comm/transport/BancSequenceur.h"

namespace ql::test_PointDAttacheSockets {
namespace {

using test::GenreNotification;
using test::TBancSequenceur;
using test::TPairBrut;

// Gives the same answer to whoever connects, and keeps the number of calls and the last address
// for the test to check.
class TFiltreFixe : public TImplemente<TObjetInterfacable, IFiltreSockets> {
 public:
  explicit TFiltreFixe(bool AAccepter) : TImplemente(true), FAccepter(AAccepter) {}
  bool Accepter(const platform::TAdresseSocket& AAdresse) override {
    ++Appels;
    Derniere = AAdresse;
    return FAccepter;
  }
  // Atomic because the filter is called on the server's thread while the test reads the count from
  // its own.
  std::atomic<int> Appels{0};
  platform::TAdresseSocket Derniere;

 private:
  bool FAccepter;
};

// Port 0 lets the system choose a free port, so tests can run side by side. The real port is known
// once the server listens.
platform::TAdresseSocket Boucle0() { return *platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, "127.0.0.1:0"); }

struct TServeurTcp {
  explicit TServeurTcp(std::shared_ptr<const TRefFiltreSocketsTcp> AFiltre = nullptr)
      : Point(Creer<TPointDAttacheServeurSockets>(Boucle0(), std::move(AFiltre), 2147483647)), Banc(Point) {
    // The address is asked for after activation, when the listening socket exists.
    EXPECT_TRUE(Banc.Abonne->Attendre(GenreNotification::Activation));
    Banc.Executer([&](TSequenceurCommunication&) { Adresse = Point->AdresseEcoute(); });
  }
  // Declared before the bench, which is built from it: members are initialised in declaration
  // order.
  IPtr<TPointDAttacheServeurSockets> Point;
  TBancSequenceur Banc;
  platform::TAdresseSocket Adresse;
};

TEST(PointDAttacheSockets, UnRefusDuFiltreFermeLaConnexionSansAucuneNotification) {
  auto refus = Creer<TFiltreFixe>(false);
  auto reference = std::make_shared<TRefFiltreSocketsTcp>(refus);
  TServeurTcp serveur(reference);
  TPairBrut refuse;
  ASSERT_EQ(refuse.ConnecterTcp(serveur.Adresse), 0);
  // The server closes it: the peer reads the end of the stream.
  const std::optional<std::vector<uint8_t>> fin = refuse.Lire(16);
  ASSERT_TRUE(fin);
  // A present but empty result is the end of the stream, as opposed to a failed read.
  EXPECT_TRUE(fin->empty());
  // (Asked on the server's thread first: what the filter saw is read after.)
  EXPECT_EQ(serveur.Banc.NombreOuverturesEnCours(), 2u);
  EXPECT_EQ(serveur.Banc.Abonne->Notifications().size(), 1u);  // the activation alone
  EXPECT_EQ(refus->Appels, 1);
  platform::TAdresseSocket locale;
  ASSERT_EQ(platform::AdresseLocaleCanal(refuse.Boucle(), refuse.Canal(), locale), 0);
  // The filter must have seen the peer's own end of the connection, so the two ports are compared.
  EXPECT_EQ(platform::PortAdresse(refus->Derniere), platform::PortAdresse(locale));

  // The filter replaced while the server runs: the next client is served.
  reference->Set(Creer<TFiltreFixe>(true));
  TPairBrut accepte;
  ASSERT_EQ(accepte.ConnecterTcp(serveur.Adresse), 0);
  EXPECT_NE(serveur.Banc.PremierCanal(), kCanalAucun);
}

TEST(PointDAttacheSockets, UneRuptureDeConnexionNEstPasGrave) {
  TServeurTcp serveur;
  TPairBrut client;
  ASSERT_EQ(client.ConnecterTcp(serveur.Adresse), 0);
  const uint64_t canal = serveur.Banc.PremierCanal();
  serveur.Banc.Executer(
      [&](TSequenceurCommunication& ASequenceur) { ASequenceur.DemanderEnvoiDonnees(canal, {1, 2, 3}, 0); });
  // Leaves the three bytes time to reach the client; without them waiting unread, closing would be
  // an ordinary end of stream and no reset.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Closed with unread bytes: the system resets the connection.
  client.Fermer();
  ASSERT_TRUE(serveur.Banc.Abonne->Attendre(GenreNotification::Fermeture));
  const auto erreurs = serveur.Banc.Abonne->DeGenre(GenreNotification::Erreur);
  ASSERT_EQ(erreurs.size(), 1u);
  // 0x2746 is 10054, WSAECONNRESET. The 40 characters compared stop at the closing parenthesis,
  // before the system's own wording.
  EXPECT_EQ(erreurs[0].Texte.substr(0, 40), u"Erreur de lecture (ReadFile, 0x00002746)");
  EXPECT_EQ(erreurs[0].Nombre, 0);
  EXPECT_TRUE(EstErreurGraveSocket(platform::WSAEHOSTUNREACH));
  EXPECT_FALSE(EstErreurGraveSocket(platform::WSAECONNABORTED));
}

TEST(PointDAttacheSockets, ClientEtServeurEchangentDesMessagesEtSeDecrivent) {
  TServeurTcp serveur;
  TBancSequenceur client(Creer<TPointDAttacheClientSocket>(serveur.Adresse));
  const uint64_t canalClient = client.PremierCanal();
  const uint64_t canalServeur = serveur.Banc.PremierCanal();
  ASSERT_NE(canalClient, kCanalAucun);
  ASSERT_NE(canalServeur, kCanalAucun);
  const String adresseServeur = SockAddrEnChaine(serveur.Adresse);
  // The channel checks above come first, because taking element 0 of an empty list would be
  // undefined.
  const String descriptionClient = client.Abonne->DeGenre(GenreNotification::Ouverture)[0].Texte;
  EXPECT_EQ(descriptionClient.find(u"{\"type\":\"tcp\",\"role\":\"client\",\"localaddress\":\"127.0.0.1:"), 0u);
  EXPECT_NE(descriptionClient.find(u"\"remoteaddress\":\"" + adresseServeur + u"\",\"id\":\"CN_"), String::npos);
  EXPECT_NE(serveur.Banc.Abonne->DeGenre(GenreNotification::Ouverture)[0].Texte.find(
                u"\"role\":\"server\",\"localaddress\":\"" + adresseServeur + u"\""),
            String::npos);

  client.Executer([&](TSequenceurCommunication& ASequenceur) {
    // 70000 bytes do not fit in one 16384-byte read, so the server has to assemble the message
    // from several before it notifies once.
    ASequenceur.DemanderEnvoiDonnees(canalClient, std::vector<uint8_t>(70000, 5), 1);
  });
  ASSERT_TRUE(serveur.Banc.Abonne->Attendre(GenreNotification::Reception));
  EXPECT_EQ(serveur.Banc.Abonne->DeGenre(GenreNotification::Reception)[0].Donnees, std::vector<uint8_t>(70000, 5));

  // The server goes: the client's only channel ends, and so does its loop.
  serveur.Banc.Arreter();
  client.AttendreFin();
  EXPECT_EQ(client.Abonne->DeGenre(GenreNotification::Fermeture).size(), 1u);
  EXPECT_TRUE(client.Abonne->DeGenre(GenreNotification::Erreur).empty());
}

TEST(PointDAttacheSockets, UnClientSansServeurSignaleUneErreurDeConnexion) {
  platform::TAdresseSocket adresse;
  {
    // A port that was free a moment ago.
    TServeurTcp temporaire;
    // The address outlives the block but the server does not, so nothing listens on that port when
    // the client tries it.
    adresse = temporaire.Adresse;
  }
  TBancSequenceur client(Creer<TPointDAttacheClientSocket>(adresse));
  client.AttendreFin();
  const auto erreurs = client.Abonne->DeGenre(GenreNotification::Erreur);
  ASSERT_EQ(erreurs.size(), 1u);
  // 0x274D is 10061, WSAECONNREFUSED. The 40 characters take in just the start of the message.
  EXPECT_EQ(erreurs[0].Texte.substr(0, 40), u"Erreur de connexion (0x0000274D) : La co");
  EXPECT_TRUE(client.Abonne->DeGenre(GenreNotification::Ouverture).empty());
}

}  // namespace
}  // namespace ql::test_PointDAttacheSockets
