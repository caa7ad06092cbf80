#include "platform/fichiers/DroitsFichiers.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

int32_t ReserverAuProprietaire(const std::string& AChemin, bool AForcer) {
  struct stat etat {};
  if (::lstat(AChemin.c_str(), &etat) != 0) return CodeDerniereErreur();
  if (S_ISLNK(etat.st_mode)) return ERROR_INVALID_PARAMETER;
  const mode_t mode = S_ISDIR(etat.st_mode) ? 0700 : 0600;
  const uid_t proprietaire = ::geteuid();
  if (!AForcer && etat.st_uid == proprietaire && (etat.st_mode & 07777) == mode) return ERROR_SUCCESS;
  // Owner first: a path another user owns stays as it is when it cannot be taken.
  if ((AForcer || etat.st_uid != proprietaire) && ::lchown(AChemin.c_str(), proprietaire, static_cast<gid_t>(-1)) != 0)
    return CodeDerniereErreur();
  if (::chmod(AChemin.c_str(), mode) != 0) return CodeDerniereErreur();
  return ERROR_SUCCESS;
}

std::optional<uint32_t> GroupeProduit() { return GroupeSysteme(kGroupeProduit); }

namespace {

// Runs a lookup of the user database ("getgrnam_r"-like: AAppel(entry,
// buffer, size, found) answers an error number), growing its buffer while it
// is too small, up to 1 MiB; AExtraire's value of the entry found (read
// while its buffer lives), nothing when none or on an error.
template <class TEntree, class TAppel, class TExtraire>
auto ChercherBaseComptes(TAppel AAppel, TExtraire AExtraire) -> std::optional<decltype(AExtraire(TEntree{}))> {
  std::vector<char> tampon(4096);
  for (;;) {
    TEntree entree{};
    TEntree* trouve = nullptr;
    const int erreur = AAppel(entree, tampon.data(), tampon.size(), trouve);
    if (erreur == ERANGE && tampon.size() < 1024 * 1024) {
      tampon.resize(tampon.size() * 2);
      continue;
    }
    if (erreur != 0 || trouve == nullptr) return std::nullopt;
    return AExtraire(entree);
  }
}

}  // namespace

std::optional<uint32_t> GroupeSysteme(const std::string& ANom) {
  return ChercherBaseComptes<struct group>(
      [&](struct group& AEntree, char* ATampon, size_t ATaille, struct group*& ATrouve) {
        return ::getgrnam_r(ANom.c_str(), &AEntree, ATampon, ATaille, &ATrouve);
      },
      [](const struct group& AGroupe) { return static_cast<uint32_t>(AGroupe.gr_gid); });
}

std::optional<std::pair<uint32_t, uint32_t>> CompteSysteme(const std::string& ANom) {
  return ChercherBaseComptes<struct passwd>(
      [&](struct passwd& AEntree, char* ATampon, size_t ATaille, struct passwd*& ATrouve) {
        return ::getpwnam_r(ANom.c_str(), &AEntree, ATampon, ATaille, &ATrouve);
      },
      [](const struct passwd& ACompte) {
        return std::pair<uint32_t, uint32_t>(ACompte.pw_uid, ACompte.pw_gid);
      });
}

namespace {

// A shared folder or file is refused when other users may reach it.
constexpr mode_t kAccesAutres = S_IRWXO;

// A parent may be reached through a symbolic link; the folder itself may not.
void VerifierDossierPartageGroupe(const std::string& AChemin, bool ADernier) {
  struct stat etat {};
  if ((ADernier ? ::lstat(AChemin.c_str(), &etat) : ::stat(AChemin.c_str(), &etat)) != 0)
    LeverDerniereErreur("CreateDirectory");
  if (!S_ISDIR(etat.st_mode)) throw ErreurPlateforme("CreateDirectory", ERROR_ALREADY_EXISTS);
  if (ADernier && (etat.st_mode & kAccesAutres) != 0) throw ErreurPlateforme("CreateDirectory", ERROR_ACCESS_DENIED);
}

// Makes one folder 02770 with the product's group; false when it exists.
bool CreerUnDossierPartageGroupe(const std::string& AChemin) {
  if (::mkdir(AChemin.c_str(), 0770) != 0) {
    if (errno != EEXIST) LeverDerniereErreur("CreateDirectory");
    return false;
  }
  // The group first (a change of group may clear the set-group bit), then the
  // mode the creation mask may have narrowed.
  if (const std::optional<uint32_t> groupe = GroupeProduit())
    static_cast<void>(::lchown(AChemin.c_str(), static_cast<uid_t>(-1), static_cast<gid_t>(*groupe)));
  if (::chmod(AChemin.c_str(), 02770) != 0) LeverDerniereErreur("CreateDirectory");
  return true;
}

}  // namespace

void CreerDossierPartageGroupe(const std::string& AChemin) {
  if (AChemin.empty() || AChemin[0] != '/' || AChemin.find('\0') != std::string::npos)
    throw ErreurPlateforme("CreateDirectory", ERROR_INVALID_PARAMETER);
  std::string chemin = AChemin;
  while (chemin.size() > 1 && chemin.back() == '/') chemin.pop_back();
  // Each prefix that ends before a '/' is a parent; the whole path comes last.
  for (size_t fin = chemin.find('/', 1);; fin = chemin.find('/', fin + 1)) {
    const std::string partie = chemin.substr(0, fin);
    const bool dernier = fin == std::string::npos;
    if (partie.back() != '/' && !CreerUnDossierPartageGroupe(partie)) VerifierDossierPartageGroupe(partie, dernier);
    if (dernier) return;
  }
}

void PreparerFichierPartageGroupe(const std::string& AChemin) {
  const int descripteur = ::open(AChemin.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0660);
  if (descripteur < 0) LeverDerniereErreur("CreateFile");
  struct stat etat {};
  int32_t code = ERROR_SUCCESS;
  if (::fstat(descripteur, &etat) != 0) {
    code = CodeDerniereErreur();
  } else if (!S_ISREG(etat.st_mode)) {
    code = ERROR_ACCESS_DENIED;
  } else if (etat.st_uid == ::geteuid() && (etat.st_mode & 07777) != 0660) {
    if (::fchmod(descripteur, 0660) != 0) code = CodeDerniereErreur();
  } else if ((etat.st_mode & kAccesAutres) != 0) {
    code = ERROR_ACCESS_DENIED;
  }
  ::close(descripteur);
  if (code != ERROR_SUCCESS) throw ErreurPlateforme("CreateFile", code);
}

}  // namespace ql::platform
