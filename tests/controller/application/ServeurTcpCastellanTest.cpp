// The controller's program with its TCP server switched on (by its test hook
// file), attacked as outside peers would: a crowd of clients, descriptors
// running short, peers sending frames made to exhaust it. The python order
// peer (tests/fixtures/pair_ordres_tcp.py) makes the crowds and the bombs,
// from loopback addresses of their own; a client of this test checks that
// the server still answers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comm/tcp/EnvoiHost.h"
#include "comm/tcp/TramesOrdresTcp.h"
#include "platform/reseau/SocketTcp.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/comm/tcp/PairOrdresTcpDeTest.h"
#include "tests/commun/RegexDeTest.h"
#include "tests/commun/SanitiseurAdresse.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/application/CopieCastellan.h"

namespace ql::test_ServeurTcpCastellan {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A field of /proc/<pid>/status, in KiB (-1 when absent).
int64_t ChampEtat(int APid, const std::string& AChamp) {
  std::ifstream etat("/proc/" + std::to_string(APid) + "/status");
  std::string ligne;
  while (std::getline(etat, ligne)) {
    if (ligne.rfind(AChamp + ":", 0) != 0) continue;
    return std::stoll(ligne.substr(AChamp.size() + 1));
  }
  return -1;
}

// The TCP port a process listens on, from its sockets and the system's table
// of TCP sockets; 0 while it listens on none.
uint16_t PortEcouteDe(int APid) {
  std::set<std::string> sockets;
  std::error_code erreur;
  for (const auto& entree : fs::directory_iterator("/proc/" + std::to_string(APid) + "/fd", erreur)) {
    const std::string cible = fs::read_symlink(entree.path(), erreur).string();
    if (const auto inode = test::TRegexDeTest(R"(socket:\[(\d+)\])").Groupes(cible)) sockets.insert((*inode)[1]);
  }
  std::ifstream table("/proc/" + std::to_string(APid) + "/net/tcp");
  std::string ligne;
  std::getline(table, ligne);
  while (std::getline(table, ligne)) {
    std::istringstream champs(ligne);
    std::string numero, locale, distante, etat, file, minuterie, retransmis, uid, delai, inode;
    champs >> numero >> locale >> distante >> etat >> file >> minuterie >> retransmis >> uid >> delai >> inode;
    if (etat == "0A" && sockets.count(inode))
      return static_cast<uint16_t>(std::stoul(locale.substr(locale.find(':') + 1), nullptr, 16));
  }
  return 0;
}

// A copy of the controller run in the console, as the README runs it, with a
// home of its own, its TCP server on 127.0.0.1 and a port the system gives,
// and at most ADescripteurs open descriptors (0: the limits of this test)
// that it may raise up to AMaxDescripteurs.
class ServeurTcpCastellan : public ::testing::Test {
 protected:
  void Lancer(rlim_t ADescripteurs = 0, rlim_t AMaxDescripteurs = 0) {
    std::ofstream(FCopie.Dossier() / "castellan.TestServiceWindows")
        << "[ServeurTcp]\nActif=True\nAdresse=127.0.0.1\nPort=0\n";
    std::vector<std::string> arguments;
    if (ADescripteurs != 0)
      arguments = {"prlimit", "--nofile=" + std::to_string(ADescripteurs) + ":" + std::to_string(AMaxDescripteurs)};
    arguments.insert(arguments.end(), {FCopie.Chemin(), "-console", "-donnees", FRacine.string()});
    // Memory freed is given back at once, so that the resident set shows
    // what the server holds.
    const char* options = getenv("ASAN_OPTIONS");
    const std::string optionsEnfant =
        std::string(options != nullptr && *options != 0 ? std::string(options) + ":" : "") + "quarantine_size_mb=0";
    const TVariableEnvironnementTemporaire asan("ASAN_OPTIONS", optionsEnfant.c_str());
    FCastellan = std::make_unique<platform::TProcessusEnfant>(ADescripteurs != 0 ? "/usr/bin/prlimit" : FCopie.Chemin(),
                                                              arguments, true);
    for (int i = 0; i < 600 && (FPort = PortEcouteDe(FCastellan->Identifiant())) == 0; ++i)
      std::this_thread::sleep_for(50ms);
    ASSERT_NE(FPort, 0) << "the TCP server does not listen";
  }
  void TearDown() override {
    if (!FCastellan) return;
    kill(FCastellan->Identifiant(), SIGTERM);
    EXPECT_EQ(FCastellan->Attendre(), 0);
  }

  int Pid() const { return FCastellan->Identifiant(); }
  size_t DescripteursOuverts() const {
    const fs::directory_iterator entrees("/proc/" + std::to_string(Pid()) + "/fd");
    return static_cast<size_t>(std::distance(begin(entrees), end(entrees)));
  }

  // A client of this test: identified by the server, it sends its host
  // record and gets the server's. The server may be busy a while with the
  // channels of a crowd (their opening, under the sanitizers, takes some
  // milliseconds each, more on a loaded machine): the client waits up to
  // three minutes.
  void VerifierClientServi() {
    tests::TPairOrdresTcp client(platform::TSocketTcp::Connecter("127.0.0.1", FPort));
    const auto recevoir = [&](int32_t AOrdre) {
      const auto echeance = std::chrono::steady_clock::now() + 180s;
      std::optional<TOrdreTcpDecode> ordre;
      while (std::chrono::steady_clock::now() < echeance)
        if ((ordre = client.Recevoir()) && ordre->OrdreId == AOrdre) return ordre;
      return std::optional<TOrdreTcpDecode>();
    };
    const std::optional<TOrdreTcpDecode> ident = recevoir(CM_ENVOYER_IDENT_CONNEXION);
    ASSERT_TRUE(ident) << "the client was not identified";
    TEnvoiHostClient host;
    host.FHost = u"poste de test";
    client.EnvoyerOrdre(ident->IdentConnexion, CM_ENVOYER_HOST, host.Serialiser(VHC_HostClient));
    const std::optional<TOrdreTcpDecode> reponse = recevoir(CM_ENVOYER_HOST);
    ASSERT_TRUE(reponse) << "no host record came back";
    TEnvoiHostServeurMinimal serveur;
    EXPECT_TRUE(serveur.Deserialiser(reponse->Parametres));
  }

  // The messages of the operations journal that speak of the TCP server, in
  // order.
  std::vector<std::string> MessagesServeurTcp() const {
    std::vector<std::string> messages;
    for (const auto& entree : fs::recursive_directory_iterator(FRacine)) {
      if (entree.path().filename() != "JournalOperations.xml") continue;
      platform::TProcessusEnfant xmllint(
          "/usr/bin/xmllint", {"xmllint", "--xpath", "//EVENT/MESSAGE/text()", entree.path().string()}, true);
      while (const std::optional<std::string> ligne = xmllint.LireLigne())
        if (ligne->rfind("Serveur TCP", 0) == 0) messages.push_back(*ligne);
      EXPECT_EQ(xmllint.Attendre(), 0);
    }
    return messages;
  }

  test::TEnvironnementCastellanIsole FEnvironnement;
  const fs::path FRacine = FEnvironnement.Home.Chemin() / "donnees";
  const test::TCopieCastellan FCopie;
  std::unique_ptr<platform::TProcessusEnfant> FCastellan;
  uint16_t FPort = 0;
};

// The crowd: above the usual soft limit of 1024 descriptors either way; the
// sanitized controller opens each client's channel some times slower, so it
// gets a smaller one that still outgrows that limit.
constexpr int kClientsFoule = test::kSousSanitiseurAdresse ? 1200 : 2000;

// Started with the usual soft limit of 1024 descriptors, the controller holds
// 2000 clients at once (1200 sanitized), each on one descriptor and a few KiB, and still
// serves a new one. Then eight peers send frames made to exhaust it (a
// channel frame announcing 2 GiB, an order frame announcing 500 MB, zlib
// blocks inflating to 500 and 120 MiB): each is refused, its peak memory
// grows by no more than a small multiple of what they sent, and a client is
// served meanwhile.
TEST_F(ServeurTcpCastellan, DeuxMilleClientsPuisHuitPairsHostiles) {
  rlimit limite{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limite), 0);
  if (limite.rlim_max != RLIM_INFINITY && limite.rlim_max < 4096)
    GTEST_SKIP() << "the hard limit of descriptors (" << limite.rlim_max << ") holds no 2000 clients";
  Lancer(1024, limite.rlim_max);
  tests::TPairPython python;
  const int64_t avant = ChampEtat(Pid(), "VmRSS");
  python.Commande("foule " + std::to_string(FPort) + " " + std::to_string(kClientsFoule));
  EXPECT_EQ(python.Reponse(), "foule " + std::to_string(kClientsFoule) + " 0 0");
  VerifierClientServi();
  const int64_t apres = ChampEtat(Pid(), "VmRSS");
  const double parClient = static_cast<double>(apres - avant) / kClientsFoule;
  RecordProperty("KiBParClient", std::to_string(parClient));
  std::cout << "Resident memory per client: " << parClient << " KiB\n";
  EXPECT_LE(parClient, 24.0);

  // The peak from here on.
  std::ofstream(std::string("/proc/") + std::to_string(Pid()) + "/clear_refs") << "5\n";
  const int64_t base = ChampEtat(Pid(), "VmRSS");
  python.Commande("bombes " + std::to_string(FPort) + " 8");
  ASSERT_EQ(python.Reponse(), "envoi");
  VerifierClientServi();
  const std::string bombes = python.Reponse();
  const auto compte = test::TRegexDeTest(R"(bombes (\d+) 8)").Groupes(bombes);
  ASSERT_TRUE(compte) << bombes;
  const int64_t envoyesKiB = std::stoll((*compte)[1]) / 1024;
  const int64_t pic = ChampEtat(Pid(), "VmHWM");
  RecordProperty("KiBEnvoyes", std::to_string(envoyesKiB));
  RecordProperty("KiBPic", std::to_string(pic - base));
  std::cout << "Hostile peers sent " << envoyesKiB << " KiB; the peak grew by " << pic - base << " KiB\n";
  EXPECT_LE(pic - base, 2 * envoyesKiB + 16 * 1024);
  VerifierClientServi();
}

// Under a hard limit of 256 descriptors, the server takes as many clients as
// the limit leaves room for, accepts and closes the next ones at once (one
// journal entry for the burst), and serves new clients again once some left.
TEST_F(ServeurTcpCastellan, SousUneLimiteDeDescripteursLExcesEstRefusePuisServi) {
  Lancer(256, 256);
  tests::TPairPython python;
  python.Commande("foule " + std::to_string(FPort) + " 300");
  EXPECT_EQ(python.Reponse(), "foule 192 108 0");
  const size_t descripteurs = DescripteursOuverts();
  python.Commande("lacher 100");
  ASSERT_EQ(python.Reponse(), "ok");
  // Until the server has closed theirs.
  for (int i = 0; i < 200 && DescripteursOuverts() > descripteurs - 100; ++i) std::this_thread::sleep_for(50ms);
  ASSERT_LE(DescripteursOuverts(), descripteurs - 100);
  python.Commande("foule " + std::to_string(FPort) + " 50");
  EXPECT_EQ(python.Reponse(), "foule 50 0 0");
  VerifierClientServi();
  EXPECT_EQ(MessagesServeurTcp(),
            (std::vector<std::string>{
                "Serveur TCP : au plus 192 clients, au lieu de 10000, faute de descripteurs de fichiers.",
                "Serveur TCP : 192 clients connectés, le maximum. Les connexions suivantes sont refusées.",
                "Serveur TCP : connexions de nouveau acceptées, après 108 refusées."}));
}

}  // namespace
}  // namespace ql::test_ServeurTcpCastellan
