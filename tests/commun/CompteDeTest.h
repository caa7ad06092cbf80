// Tests with a second local account: root runs a role (RoleEnfant.h) under
// user and group numbers that no account needs to hold, since the kernel
// takes any number: a member of the tests' group (kCompteMembreDeTest) or an
// account outside it (kCompteEtrangerDeTest). Nothing is added to the
// machine's accounts, so nothing is left to remove; without root such tests
// skip.
#pragma once

#include <grp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace ql::test {

// The group of the tests' runtime folders, standing for the product's.
inline constexpr gid_t kGroupeProduitDeTest = 64100;
// A member of that group (as a supplementary group: its own group has its
// own number), and an account outside it.
inline constexpr uid_t kCompteMembreDeTest = 64101;
inline constexpr uid_t kCompteEtrangerDeTest = 64102;

// In a role: becomes AUtilisateur, whose own group has the same number, with
// AGroupes as supplementary groups; false when the system refuses.
inline bool DevenirCompteDeTest(uid_t AUtilisateur, const std::vector<gid_t>& AGroupes) {
  return ::setgroups(AGroupes.size(), AGroupes.data()) == 0 && ::setgid(AUtilisateur) == 0 &&
         ::setuid(AUtilisateur) == 0;
}

// Connects a local stream socket to AChemin as any program may (without
// asking who serves it) and reads until the server closes, 20 s at most:
// "fin" when it closed without sending a byte, "octets" when it sent some,
// "attente" when it neither sent nor closed, "connexion:<errno>" when the
// connection failed.
inline std::string ConnecterEtLireSocketLocale(const std::string& AChemin) {
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  std::strncpy(adresse.sun_path, AChemin.c_str(), sizeof adresse.sun_path - 1);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) != 0) {
    const int erreur = errno;
    ::close(socket);
    return "connexion:" + std::to_string(erreur);
  }
  const timeval delai{20, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
  char octet = 0;
  const ssize_t lus = ::recv(socket, &octet, 1, 0);
  ::close(socket);
  if (lus == 0 || (lus < 0 && errno == ECONNRESET)) return "fin";
  return lus > 0 ? "octets" : "attente";
}

}  // namespace ql::test
