/*
 * Wraps the POSIX folder and file calls: the functions that take a path first refuse an empty one
 * or one with a null character, then report a failure as an ErreurPlateforme, a result code, false
 * or an empty optional. No state is kept between calls. Listing is split in two: ListerDossier
 * opens the stream and builds the entries, while ParcourirFluxDossier reads the names with their
 * stat data and hands them to a callback. Resolving a path works backwards, from the whole path up
 * to the first prefix that exists.
 */
#include "platform/fichiers/OperationsDossiers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/OperationsDossiersInterne.h"
#include "platform/fichiers/TempsFichier.h"

namespace ql::platform {

namespace {

bool NomValide(const std::string& AChemin) {
  // A null character would cut the name short and act on another one.
  return !AChemin.empty() && AChemin.find('\0') == std::string::npos;
}

}  // namespace

void CreerDossierEtParents(const std::string& AChemin) {
  if (!NomValide(AChemin)) throw ErreurPlateforme("CreateDirectory", ERROR_INVALID_PARAMETER);
  // Each prefix that ends before a '/' is a parent; the whole path comes last.
  for (size_t fin = AChemin.find('/', 1);; fin = AChemin.find('/', fin + 1)) {
    // For "/a/b" the turns make "/a", then "/a/b", where fin is npos and substr takes the whole
    // path. A prefix that ends in '/', as "/a//b" or "/a/" gives, names a folder an earlier turn
    // has handled, or the root, so the next test skips it.
    const std::string partie = AChemin.substr(0, fin);
    if (partie.back() != '/' && ::mkdir(partie.c_str(), 0700) != 0) {
      // Kept aside because EstDossier calls stat(), which may overwrite errno.
      const int erreur = errno;
      if (erreur != EEXIST || !EstDossier(partie)) {
        throw ErreurPlateforme("CreateDirectory", erreur == EEXIST ? ERROR_ALREADY_EXISTS : CodeDepuisErrno(erreur));
      }
    }
    if (fin == std::string::npos) return;
  }
}

bool EstDossier(const std::string& AChemin) {
  struct stat etat;
  return NomValide(AChemin) && ::stat(AChemin.c_str(), &etat) == 0 && S_ISDIR(etat.st_mode);
}

bool EstFichierOrdinaire(const std::string& AChemin) {
  struct stat etat;
  return NomValide(AChemin) && ::stat(AChemin.c_str(), &etat) == 0 && S_ISREG(etat.st_mode);
}

int32_t CodeEcritureDossier(const std::string& ADossier) {
  if (!NomValide(ADossier)) return ERROR_INVALID_PARAMETER;
  // access() answers for the real identity, which is this process's own:
  // the programs never change identity. A read-only mount answers EROFS.
  if (::access(ADossier.c_str(), W_OK | X_OK) != 0) return CodeDerniereErreur();
  return ERROR_SUCCESS;
}

bool EstEnLectureSeule(const std::string& AChemin) {
  struct stat etat;
  return NomValide(AChemin) && ::stat(AChemin.c_str(), &etat) == 0 && (etat.st_mode & S_IWUSR) == 0;
}

std::vector<TEntreeDossier> ListerDossier(const std::string& ADossier) {
  if (!NomValide(ADossier)) throw ErreurPlateforme("FindFirstFile", ERROR_INVALID_PARAMETER);
  std::unique_ptr<DIR, int (*)(DIR*)> dossier(::opendir(ADossier.c_str()), &::closedir);
  if (!dossier) LeverDerniereErreur("FindFirstFile");
  std::vector<TEntreeDossier> entrees;
  const int descripteur = ::dirfd(dossier.get());
  ParcourirFluxDossier(dossier.get(), descripteur, 0, [&](std::string ANom, const struct stat& AEtat) {
    TEntreeDossier resultat;
    resultat.Nom = std::move(ANom);
    resultat.EstDossier = S_ISDIR(AEtat.st_mode);
    resultat.EstSpecial = !resultat.EstDossier && !S_ISREG(AEtat.st_mode);
    // AEtat describes what a link leads to, so a second look that does not follow links is needed
    // to tell that the entry itself is one.
    struct stat lien;
    resultat.EstLien = ::fstatat(descripteur, resultat.Nom.c_str(), &lien, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISLNK(lien.st_mode);
    resultat.Taille = resultat.EstDossier ? 0 : static_cast<int64_t>(AEtat.st_size);
    resultat.DerniereEcriture = FileTimeDe(AEtat.st_mtim);
    entrees.push_back(std::move(resultat));
  });
  return entrees;
}

void ParcourirFluxDossier(DIR* ADossier, int ADescripteur, int AOptionsEtat,
                          const std::function<void(std::string ANom, const struct stat& AEtat)>& AEntree) {
  for (;;) {
    // readdir() returns null both at the end and on failure; only errno, cleared beforehand, tells
    // them apart.
    errno = 0;
    const struct dirent* entree = ::readdir(ADossier);
    if (entree == nullptr) {
      if (errno != 0) LeverDerniereErreur("FindNextFile");
      return;
    }
    // Copied because the next readdir() may reuse the storage of the entry.
    std::string nom = entree->d_name;
    if (nom == "." || nom == "..") continue;
    struct stat etat {};
    if (::fstatat(ADescripteur, nom.c_str(), &etat, AOptionsEtat) != 0) continue;  // gone meanwhile
    AEntree(std::move(nom), etat);
  }
}

void SupprimerFichier(const std::string& AChemin) {
  if (!NomValide(AChemin)) throw ErreurPlateforme("DeleteFile", ERROR_INVALID_PARAMETER);
  if (::unlink(AChemin.c_str()) != 0) LeverDerniereErreur("DeleteFile");
}

void RenommerFichier(const std::string& AAncien, const std::string& ANouveau) {
  if (!NomValide(AAncien) || !NomValide(ANouveau)) throw ErreurPlateforme("MoveFile", ERROR_INVALID_PARAMETER);
  if (::rename(AAncien.c_str(), ANouveau.c_str()) != 0) LeverDerniereErreur("MoveFile");
}

void LierFichier(const std::string& AExistant, const std::string& ANouveau) {
  if (!NomValide(AExistant) || !NomValide(ANouveau)) throw ErreurPlateforme("CreateHardLink", ERROR_INVALID_PARAMETER);
  if (::link(AExistant.c_str(), ANouveau.c_str()) == 0) return;
  // link() does not replace an existing name, unlike rename(), so a taken name is removed and the
  // link tried a second time. After any other error ANouveau is not touched.
  if (errno != EEXIST) LeverDerniereErreur("CreateHardLink");
  if (::unlink(ANouveau.c_str()) != 0 || ::link(AExistant.c_str(), ANouveau.c_str()) != 0)
    LeverDerniereErreur("CreateHardLink");
}

void SupprimerDossierVide(const std::string& AChemin) {
  if (!NomValide(AChemin)) throw ErreurPlateforme("RemoveDirectory", ERROR_INVALID_PARAMETER);
  if (::rmdir(AChemin.c_str()) != 0) {
    // POSIX lets rmdir() answer either ENOTEMPTY or EEXIST for a folder that still has entries, so
    // both give the same code.
    const int erreur = errno;
    throw ErreurPlateforme("RemoveDirectory", erreur == ENOTEMPTY || erreur == EEXIST ? ERROR_DIR_NOT_EMPTY
                                                                                     : CodeDepuisErrno(erreur));
  }
}

void RendreModifiable(const std::string& AChemin) {
  if (!NomValide(AChemin)) throw ErreurPlateforme("SetFileAttributes", ERROR_INVALID_PARAMETER);
  struct stat etat;
  if (::lstat(AChemin.c_str(), &etat) != 0) LeverDerniereErreur("SetFileAttributes");
  // chmod() follows links and would change the rights of the target instead.
  if (S_ISLNK(etat.st_mode)) return;
  // Owner bits are only added: a file at 0444 becomes 0644 and a folder at 0500 becomes 0700. The
  // 07777 mask below drops the file type and keeps the other rights, set-id and sticky bits.
  const mode_t droits = S_IRUSR | S_IWUSR | (S_ISDIR(etat.st_mode) ? S_IXUSR : 0);
  if ((etat.st_mode & droits) == droits) return;
  if (::chmod(AChemin.c_str(), (etat.st_mode & 07777) | droits) != 0) LeverDerniereErreur("SetFileAttributes");
}

std::optional<TIdentiteFichier> IdentiteFichier(const std::string& AChemin) {
  struct stat etat;
  if (!NomValide(AChemin) || ::stat(AChemin.c_str(), &etat) != 0) return std::nullopt;
  return TIdentiteFichier{static_cast<uint64_t>(etat.st_dev), static_cast<uint64_t>(etat.st_ino)};
}

std::optional<std::string> CheminReelPrefixeExistant(const std::string& AChemin) {
  if (!NomValide(AChemin) || AChemin.front() != '/') return std::nullopt;
  std::string prefixe = AChemin;
  std::string reste;
  // Each turn drops one name from the prefix: at most one turn per byte.
  for (;;) {
    std::unique_ptr<char, void (*)(void*)> reel(::realpath(prefixe.c_str(), nullptr), &std::free);
    if (reel) {
      std::string chemin(reel.get());
      // Only the root's real path ends in '/', and a second one must not be added after it.
      if (!reste.empty()) chemin += (chemin.back() == '/' ? "" : "/") + reste;
      return chemin;
    }
    // Only a prefix that names nothing at all is left out (missing, or under
    // a file, where nothing can be made either); a dangling link names
    // something that cannot be followed.
    const int erreur = errno;
    struct stat etat;
    if ((erreur != ENOENT && erreur != ENOTDIR) || ::lstat(prefixe.c_str(), &etat) == 0 || prefixe == "/")
      return std::nullopt;
    const size_t barre = prefixe.rfind('/');
    const std::string nom = prefixe.substr(barre + 1);
    // When only "/a" exists, "/a/b/c" gives "c", then "b/c", and the real path of "/a" is put in
    // front.
    reste = reste.empty() ? nom : nom + "/" + reste;
    // For "/x" the slash is at 0 and is kept, so the search ends at "/" and not at an empty
    // prefix.
    prefixe.resize(barre == 0 ? 1 : barre);
  }
}

}  // namespace ql::platform
