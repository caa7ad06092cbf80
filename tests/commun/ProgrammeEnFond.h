// Test helpers for servers that a test's own thread serves: a program (curl,
// a python3 client of tests/fixtures/) run to its end on a thread of its
// own, its output kept, while the test's thread runs the server; and a TCP
// port of 127.0.0.1 that was free a moment ago.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <cstdint>
#include <optional>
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

// A port of ATypeSocket (SOCK_STREAM, SOCK_DGRAM) that no socket bound on
// AAdresse holds at the time of the call.
inline uint16_t PortLibreDeTest(int ATypeSocket, in_addr_t AAdresse) {
  const int s = ::socket(AF_INET, ATypeSocket, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(AAdresse);
  socklen_t longueur = sizeof adresse;
  static_cast<void>(::bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse));
  ::getsockname(s, reinterpret_cast<sockaddr*>(&adresse), &longueur);
  ::close(s);
  return ntohs(adresse.sin_port);
}

inline uint16_t PortLibreDeTest() { return PortLibreDeTest(SOCK_STREAM, INADDR_LOOPBACK); }

// A UDP port free on every address, for a server that binds them all.
inline uint16_t PortUdpLibreDeTest() { return PortLibreDeTest(SOCK_DGRAM, INADDR_ANY); }

}  // namespace ql::test
