// Test helper: stands where systemd listens for the state lines of a service
// (sd_notify): a datagram socket in a temporary folder, named to the code
// under test by NOTIFY_SOCKET while the object lives.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test {

class TEcouteNotificationsService {
 public:
  TEcouteNotificationsService() : FChemin((FDossier.Chemin() / "notify").string()) {
    FSocket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    if (FSocket < 0 || FChemin.size() >= sizeof(adresse.sun_path)) throw std::runtime_error("socket de notification");
    std::memcpy(adresse.sun_path, FChemin.c_str(), FChemin.size() + 1);
    if (bind(FSocket, reinterpret_cast<const sockaddr*>(&adresse), sizeof(adresse)) != 0) {
      close(FSocket);
      throw std::runtime_error("bind de la notification");
    }
    FVariable.emplace("NOTIFY_SOCKET", FChemin.c_str());
  }
  ~TEcouteNotificationsService() { close(FSocket); }
  TEcouteNotificationsService(const TEcouteNotificationsService&) = delete;
  TEcouteNotificationsService& operator=(const TEcouteNotificationsService&) = delete;

  // The next datagram, or nothing after ADelai.
  std::optional<std::string> Recevoir(std::chrono::milliseconds ADelai = std::chrono::seconds(20)) {
    pollfd attente{FSocket, POLLIN, 0};
    if (poll(&attente, 1, static_cast<int>(ADelai.count())) != 1) return std::nullopt;
    char tampon[4096];
    const ssize_t lu = recv(FSocket, tampon, sizeof(tampon), 0);
    if (lu < 0) return std::nullopt;
    return std::string(tampon, static_cast<size_t>(lu));
  }

  // Datagrams until one holds AFragment (that one is returned); nothing when
  // none comes within ADelai of each other.
  std::optional<std::string> RecevoirJusqua(const std::string& AFragment,
                                            std::chrono::milliseconds ADelai = std::chrono::seconds(20)) {
    while (std::optional<std::string> recu = Recevoir(ADelai)) {
      if (recu->find(AFragment) != std::string::npos) return recu;
      Derniers += *recu + "\n";
    }
    return std::nullopt;
  }

  // The datagrams RecevoirJusqua passed over.
  std::string Derniers;

 private:
  TDossierTemporaireTest FDossier;
  std::string FChemin;
  int FSocket = -1;
  std::optional<TVariableEnvironnementTemporaire> FVariable;
};

}  // namespace ql::test
