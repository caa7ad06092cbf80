// The machine's accounts as a service runs under them: whether an account or
// a group exists, the identity (user and groups) a service account gets,
// and whether that identity can reach and run a file.
//
// The check reads what the kernel reads when the service starts: the mode,
// owner, group and POSIX access ACL of every folder on the file's path (search
// right) and of the file (execute right), along the path as written and along
// the path its links lead to, then whether the file system holding the file is
// mounted noexec. It is made by the installer (root) for an account that may
// not exist yet: systemd-sysusers makes it at the installation, new, owning
// no file, in the service's group (the unit's Group=) when that group
// exists already; such an account reaches what other users reach, plus what
// that group reaches.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ql::platform {

// Whether the account or the group ANom exists: in the machine's user
// database (NSS included) when ARacine is empty, else in the files
// "<ARacine>/etc/passwd" or "<ARacine>/etc/group" of that root (systemd's
// --root=), which the machine's lookups never read.
[[nodiscard]] bool CompteSystemeExiste(const std::string& ANom, const std::string& ARacine = {});
[[nodiscard]] bool GroupeSystemeExiste(const std::string& ANom, const std::string& ARacine = {});

// The user and groups a process runs with.
struct TIdentiteCompte {
  // Nothing for an account not made yet: it owns no file and no ACL names it.
  std::optional<uint32_t> Uid;
  std::vector<uint32_t> Groupes;  // its group and supplementary groups
};

// The identity a service gets with User=ACompte and Group=AGroupe: the
// account's user, the group AGroupe (the account's own group when AGroupe
// does not exist yet) and the groups that list the account. Read from the
// machine's user database.
[[nodiscard]] TIdentiteCompte IdentiteCompteService(const std::string& ACompte, const std::string& AGroupe);

// What keeps an account from running a file.
enum class TCauseRefusExecution : uint8_t {
  Introuvable,          // the path leads to no regular file (Chemin: the file)
  DossierInaccessible,  // a folder of the path cannot be searched (Chemin: that folder)
  NonExecutable,        // the file's rights do not let the account run it (Chemin: the file)
  MontageNoexec,        // the file lies on a file system mounted noexec (Chemin: the file)
};

struct TRefusExecution {
  TCauseRefusExecution Cause = TCauseRefusExecution::Introuvable;
  std::string Chemin;

  bool operator==(const TRefusExecution&) const = default;
};

// Why AIdentite could not run the file AChemin (an absolute path); nothing
// when it can. The first folder from the root that stops it is named. User 0
// passes every folder and runs a file that any execute bit allows.
[[nodiscard]] std::optional<TRefusExecution> RefusExecution(const std::string& AChemin,
                                                           const TIdentiteCompte& AIdentite);

}  // namespace ql::platform
