// Test helpers for servers that a test's own thread serves: a program (curl,
// a python3 client of tests/fixtures/) run to its end on a thread of its
// own, its output kept, while the test's thread runs the server; and a TCP
// port of 127.0.0.1 that was free a moment ago, reserved against the other
// test processes.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <cstdint>
#include <deque>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"

namespace ql::test {

class TProgrammeEnFond {
 public:
  // AArguments[0] is the program's argv[0]; its standard error is joined to
  // its output. AMarque: a line whose arrival Marque() tells.
  TProgrammeEnFond(std::string AProgramme, std::vector<std::string> AArguments, std::string AMarque = {}) {
    FThread = std::thread([this, programme = std::move(AProgramme), arguments = std::move(AArguments),
                           marque = std::move(AMarque)] {
      platform::TProcessusEnfant processus(programme, arguments, true);
      std::string sortie;
      while (const std::optional<std::string> ligne = processus.LireLigne()) {
        sortie += *ligne + "\n";
        if (!marque.empty() && *ligne == marque) FMarque = true;
      }
      FStatut = processus.Attendre();
      FSortie = std::move(sortie);
      FFini = true;
    });
  }
  ~TProgrammeEnFond() { FThread.join(); }
  TProgrammeEnFond(const TProgrammeEnFond&) = delete;
  TProgrammeEnFond& operator=(const TProgrammeEnFond&) = delete;

  bool Fini() const { return FFini; }
  bool Marque() const { return FMarque; }
  // Once Fini: the whole output, and the exit status.
  const std::string& Sortie() const { return FSortie; }
  int Statut() const { return FStatut; }

 private:
  std::atomic<bool> FFini{false};
  std::atomic<bool> FMarque{false};
  std::string FSortie;
  int FStatut = -1;
  std::thread FThread;
};

// Eight curl clients at once, client i asking "<ABase>/<i>/1" to
// "<ABase>/<i>/200" over one connection each: a server answering "ok
// <path>\n" passes ToutesReponduesEnSerie once every client ended.
class TClientsCurlEnSerie {
 public:
  static constexpr int kClients = 8;
  static constexpr int kRequetes = 200;

  explicit TClientsCurlEnSerie(const std::string& ABase) {
    for (int i = 0; i < kClients; ++i)
      FClients.push_back(std::make_unique<TProgrammeEnFond>(
          "/usr/bin/curl", std::vector<std::string>{"curl", "-s", ABase + "/" + std::to_string(i) + "/[1-200]"}));
  }
  bool Finis() const {
    return std::all_of(FClients.begin(), FClients.end(), [](const auto& AClient) { return AClient->Fini(); });
  }
  // Each client had its 200 answers; ACheminBase is the path of ABase.
  void VerifierReponses(const std::string& ACheminBase) const {
    for (int i = 0; i < kClients; ++i) {
      const std::string& sortie = FClients[static_cast<size_t>(i)]->Sortie();
      EXPECT_EQ(std::count(sortie.begin(), sortie.end(), '\n'), kRequetes);
      EXPECT_NE(sortie.find("ok " + ACheminBase + "/" + std::to_string(i) + "/200\n"), std::string::npos);
    }
  }

 private:
  std::vector<std::unique_ptr<TProgrammeEnFond>> FClients;
};

// Whether a socket of ATypeSocket binds APort of AAdresse (0: any port)
// without sharing it; the port it got, else 0.
inline uint16_t LierPortDeTest(int ATypeSocket, in_addr_t AAdresse, uint16_t APort) {
  const int s = ::socket(AF_INET, ATypeSocket, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(AAdresse);
  adresse.sin_port = htons(APort);
  socklen_t longueur = sizeof adresse;
  const bool lie = ::bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0 &&
                   ::getsockname(s, reinterpret_cast<sockaddr*>(&adresse), &longueur) == 0;
  ::close(s);
  return lie ? ntohs(adresse.sin_port) : 0;
}

// The folder of the test ports' lock files, shared by every test process of
// the machine whatever its checkout, account or TMPDIR (the python fixtures'
// tests/fixtures/port_de_test.py takes the same locks).
inline constexpr char kDossierVerrousPortsDeTest[] = "/tmp/ql-ports-de-test";

// Whether this process now holds APort against the other test processes:
// the lock (flock) of the file named after the port. A bind shows only that
// nobody holds the port at that moment: another process that draws the same
// port before this one's server binds it, or while this one's controller
// restarts on it, would then serve this test's clients. The lock is held by
// a descriptor of the process, for the last kPortsTenus ports it reserved
// (more than a test uses at once), and goes with the process; the files stay
// (unlinking one under its lock would let two processes lock two files of
// one name). When the folder cannot be used (another account made it
// private), the bind check alone, as before.
inline bool ReserverPortDeTest(uint16_t APort) {
  // Made once by whoever comes first, open to every account (chmod: the
  // mode mkdir takes goes through the umask).
  static const bool dossierFait = ::mkdir(kDossierVerrousPortsDeTest, 01777) == 0 &&
                                  ::chmod(kDossierVerrousPortsDeTest, 01777) == 0;
  static_cast<void>(dossierFait);
  const std::string fichier = std::string(kDossierVerrousPortsDeTest) + "/" + std::to_string(APort);
  const int verrou = ::open(fichier.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (verrou < 0) return true;
  if (::flock(verrou, LOCK_EX | LOCK_NB) != 0) {
    ::close(verrou);
    return false;
  }
  constexpr size_t kPortsTenus = 64;
  static std::mutex garde;
  static std::deque<int> tenus;
  const std::lock_guard verrouTenus(garde);
  tenus.push_back(verrou);
  if (tenus.size() > kPortsTenus) {
    ::close(tenus.front());
    tenus.pop_front();
  }
  return true;
}

// A port of ATypeSocket (SOCK_STREAM, SOCK_DGRAM) that no socket bound on
// AAdresse holds at the time of the call, reserved for this process against
// the other test processes (ReserverPortDeTest). The system hands the ports
// of its local range (ip_local_port_range) to every socket that connects or
// binds port 0: such a port, once freed, may be another process's client
// port a moment later (the crowds of clients that tests beside this one
// open), and the program the test starts on it then fails to bind it. So the
// port is drawn at random below that range, where the system gives a port
// only to whoever names it, from 10000 on.
inline uint16_t PortLibreDeTest(int ATypeSocket, in_addr_t AAdresse) {
  constexpr int kPremierPortTire = 10000;
  int debutPlageLocale = 32768;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> debutPlageLocale;
  if (debutPlageLocale - kPremierPortTire >= 1000) {
    static thread_local std::minstd_rand tirage(std::random_device{}());
    std::uniform_int_distribution<int> ports(kPremierPortTire, debutPlageLocale - 1);
    for (int essai = 0; essai < 100; ++essai) {
      const auto port = static_cast<uint16_t>(ports(tirage));
      if (ReserverPortDeTest(port) && LierPortDeTest(ATypeSocket, AAdresse, port) == port) return port;
    }
  }
  const uint16_t port = LierPortDeTest(ATypeSocket, AAdresse, 0);
  static_cast<void>(ReserverPortDeTest(port));
  return port;
}

inline uint16_t PortLibreDeTest() { return PortLibreDeTest(SOCK_STREAM, INADDR_LOOPBACK); }

// A UDP port free on every address, for a server that binds them all.
inline uint16_t PortUdpLibreDeTest() { return PortLibreDeTest(SOCK_DGRAM, INADDR_ANY); }

}  // namespace ql::test
