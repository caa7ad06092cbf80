/*
 * Builds lock file paths inside private per-user folders and takes exclusive flock locks on those
 * files. Asking for a path creates or checks the folders on the way, so it can throw before any
 * lock exists. A TVerrouFichier opens its file once and does its locking, reading and writing
 * through that one descriptor, while FAcquis tells Liberer whether there is a lock to give back.
 */
#include "platform/fichiers/VerrouFichier.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

namespace {

// Creates the per-user folder when missing; an existing one must be a real
// folder of ours that no one else may enter.
void VerifierOuCreerDossierPrive(const std::string& ADossier) {
  if (::mkdir(ADossier.c_str(), 0700) != 0 && errno != EEXIST)
    LeverDerniereErreur("CreateDirectory");
  struct stat etat {};
  // lstat does not follow a symbolic link, so a link at this path fails the S_ISDIR test even when
  // it leads to a folder.
  if (::lstat(ADossier.c_str(), &etat) != 0) LeverDerniereErreur("CreateDirectory");
  // Mode 0750 leaves 0050 under the mask and is refused; 0700 leaves 0.
  if (!S_ISDIR(etat.st_mode) || etat.st_uid != ::geteuid() || (etat.st_mode & 0077) != 0)
    throw ErreurPlateforme("CreateDirectory", ERROR_ACCESS_DENIED);
}

}  // namespace

std::string DossierExecutionUtilisateur() {
  const char* execution = std::getenv("XDG_RUNTIME_DIR");
  if (execution != nullptr && execution[0] == '/') return execution;
  const std::string dossier = "/tmp/ql-" + std::to_string(::geteuid());
  VerifierOuCreerDossierPrive(dossier);
  return dossier;
}

std::string DossierVerrous() {
  const std::string dossier = DossierExecutionUtilisateur() + "/ql-verrous";
  VerifierOuCreerDossierPrive(dossier);
  return dossier;
}

std::string CheminVerrou(const std::string& ANom) {
  if (ANom.empty() || ANom == "." || ANom == ".." || ANom.find('/') != std::string::npos ||
      ANom.find('\0') != std::string::npos)
    throw ErreurPlateforme("CreateMutex", ERROR_INVALID_PARAMETER);
  return DossierVerrous() + "/" + ANom;
}

TVerrouFichier::TVerrouFichier(const std::string& ACheminFichierVerrou) : FChemin(ACheminFichierVerrou) {
  // No O_TRUNC: opening must not wipe what the current holder wrote. O_CLOEXEC matters because a
  // flock belongs to the open file, which a program started by exec would otherwise share.
  FDescripteur = ::open(FChemin.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (FDescripteur < 0) LeverDerniereErreur("CreateMutex");
}

TVerrouFichier::~TVerrouFichier() {
  Liberer();
  ::close(FDescripteur);
}

void TVerrouFichier::Acquerir() {
  // A signal can interrupt the wait with EINTR; the lock is then asked for again.
  while (::flock(FDescripteur, LOCK_EX) != 0) {
    if (errno != EINTR) LeverDerniereErreur("WaitForSingleObject");
  }
  FAcquis = true;
}

bool TVerrouFichier::EssayerAcquerir() {
  while (::flock(FDescripteur, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) LeverDerniereErreur("WaitForSingleObject");
  }
  FAcquis = true;
  return true;
}

void TVerrouFichier::EcrireContenu(std::string_view AContenu) {
  size_t ecrits = 0;
  while (ecrits < AContenu.size()) {
    // A short write resumes at offset ecrits.
    const ssize_t n = ::pwrite(FDescripteur, AContenu.data() + ecrits, AContenu.size() - ecrits,
                               static_cast<off_t>(ecrits));
    if (n < 0) {
      if (errno == EINTR) continue;
      LeverDerniereErreur("WriteFile");
    }
    ecrits += static_cast<size_t>(n);
  }
  // Writing "99" over "12345" reads "99345" until this cut to 2 bytes.
  if (::ftruncate(FDescripteur, static_cast<off_t>(AContenu.size())) != 0) LeverDerniereErreur("SetEndOfFile");
}

std::string TVerrouFichier::LireContenu(size_t AMaximum) const {
  std::string contenu(AMaximum, '\0');
  size_t lus = 0;
  while (lus < AMaximum) {
    const ssize_t n = ::pread(FDescripteur, contenu.data() + lus, AMaximum - lus, static_cast<off_t>(lus));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {};
    if (n == 0) break;
    lus += static_cast<size_t>(n);
  }
  contenu.resize(lus);
  return contenu;
}

void TVerrouFichier::Liberer() {
  if (!FAcquis) return;
  ::flock(FDescripteur, LOCK_UN);
  FAcquis = false;
}

}  // namespace ql::platform
