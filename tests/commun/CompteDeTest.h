// Tests with a second local account: root runs a role (RoleEnfant.h) under
// user and group numbers that no account needs to hold, since the kernel
// takes any number: a member of the tests' group (kCompteMembreDeTest) or an
// account outside it (kCompteEtrangerDeTest). Nothing is added to the
// machine's accounts, so nothing is left to remove; without root such tests
// skip. What a role reaches (its runtime folder, sockets) goes under
// TemporaireDesComptes: the system's temporary folder may lie where those
// accounts cannot enter (TMPDIR in a private home folder, with the checkout).
// The role's program itself is started by root, so the checkout may lie
// anywhere.
#pragma once

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ql::test {

// The group of the tests' runtime folders, standing for the product's.
inline constexpr gid_t kGroupeProduitDeTest = 64100;
// A member of that group (as a supplementary group: its own group has its
// own number), and an account outside it.
inline constexpr uid_t kCompteMembreDeTest = 64101;
inline constexpr uid_t kCompteEtrangerDeTest = 64102;

// An account a role becomes: its user number, whose own group has the same
// number, and its supplementary groups.
struct TCompteDeTest {
  uid_t Utilisateur;
  std::vector<gid_t> Groupes;
};
// Both accounts above, as the roles become them.
inline const std::vector<TCompteDeTest> kComptesDeTest = {{kCompteMembreDeTest, {kGroupeProduitDeTest}},
                                                          {kCompteEtrangerDeTest, {}}};

// Whether ACompte may cross every folder of the absolute path AChemin: the
// search right of its class (owner, group or others) on each, as the mode
// bits give it.
inline bool CompteTraverse(const std::filesystem::path& AChemin, const TCompteDeTest& ACompte) {
  std::filesystem::path dossier;
  for (const std::filesystem::path& partie : AChemin) {
    dossier /= partie;
    struct stat etat {};
    if (::stat(dossier.c_str(), &etat) != 0 || !S_ISDIR(etat.st_mode)) return false;
    const bool groupe = etat.st_gid == ACompte.Utilisateur ||
                        std::find(ACompte.Groupes.begin(), ACompte.Groupes.end(), etat.st_gid) != ACompte.Groupes.end();
    const mode_t droit = etat.st_uid == ACompte.Utilisateur ? S_IXUSR : groupe ? S_IXGRP : S_IXOTH;
    if ((etat.st_mode & droit) == 0) return false;
  }
  return true;
}

// The folder under which a test makes what AComptes reach: the system's
// temporary folder when they can all cross it, else the first of /tmp,
// /var/tmp and /dev/shm that they can; nothing when none will do.
inline std::optional<std::filesystem::path> TemporaireDesComptes(const std::vector<TCompteDeTest>& AComptes) {
  std::error_code erreur;
  std::vector<std::filesystem::path> candidats = {std::filesystem::temp_directory_path(erreur)};
  candidats.insert(candidats.end(), {"/tmp", "/var/tmp", "/dev/shm"});
  for (const std::filesystem::path& candidat : candidats) {
    if (!candidat.is_absolute()) continue;
    if (std::all_of(AComptes.begin(), AComptes.end(),
                    [&](const TCompteDeTest& ACompte) { return CompteTraverse(candidat, ACompte); }))
      return candidat;
  }
  return std::nullopt;
}

// Why a test skips when TemporaireDesComptes finds nothing.
inline constexpr char kSansTemporaireDesComptes[] =
    "the other accounts can cross neither the temporary folder nor /tmp, /var/tmp or /dev/shm";

// Why this test cannot act as AComptes here, or nothing when it can: it
// needs root, and a folder of TemporaireDesComptes.
inline std::optional<std::string> RaisonSansAutresComptes(const std::vector<TCompteDeTest>& AComptes) {
  if (::geteuid() != 0) return "a second account needs root";
  if (!TemporaireDesComptes(AComptes)) return kSansTemporaireDesComptes;
  return std::nullopt;
}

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
