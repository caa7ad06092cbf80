#include "platform/fichiers/SurveillanceFichiers.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/TempsFichier.h"

namespace ql::platform {

namespace {

// The inotify events that stand for each flag. A file replaced by renaming a
// new one over it (the safe way data files are rewritten) is never written
// under its own name, so a last-write watch also wakes on names moved into
// the folder; a last-write time set explicitly shows as an attribute change.
uint32_t MasqueInotify(uint32_t AFiltre) {
  uint32_t masque = 0;
  if (AFiltre & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME))
    masque |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
  if (AFiltre & (FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SECURITY)) masque |= IN_ATTRIB;
  if (AFiltre & FILE_NOTIFY_CHANGE_SIZE) masque |= IN_MODIFY;
  if (AFiltre & FILE_NOTIFY_CHANGE_LAST_WRITE) masque |= IN_MODIFY | IN_ATTRIB | IN_MOVED_TO;
  if (AFiltre & FILE_NOTIFY_CHANGE_LAST_ACCESS) masque |= IN_ACCESS;
  if (AFiltre & FILE_NOTIFY_CHANGE_CREATION) masque |= IN_CREATE;
  return masque;
}

}  // namespace

TEvenementSurveillance::TEvenementSurveillance() {
  FDescripteur = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (FDescripteur < 0) LeverDerniereErreur("CreateEvent");
}

TEvenementSurveillance::~TEvenementSurveillance() { ::close(FDescripteur); }

void TEvenementSurveillance::Signaler() {
  const uint64_t un = 1;
  // The counter cannot overflow from a few signals; a failed write would
  // only mean it is already signalled.
  while (::write(FDescripteur, &un, sizeof un) < 0 && errno == EINTR) {
  }
}

TNotificationChangementDossier::TNotificationChangementDossier(const std::string& ADossier, uint32_t AFiltre) {
  FDescripteur = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (FDescripteur < 0) LeverDerniereErreur("FindFirstChangeNotification");
  const uint32_t masque = MasqueInotify(AFiltre);
  if (masque == 0) {
    ::close(FDescripteur);
    throw ErreurPlateforme("FindFirstChangeNotification", ERROR_INVALID_PARAMETER);
  }
  FSurveillance = ::inotify_add_watch(FDescripteur, ADossier.c_str(), masque | IN_ONLYDIR);
  if (FSurveillance < 0) {
    const int32_t code = CodeDerniereErreur();
    ::close(FDescripteur);
    throw ErreurPlateforme("FindFirstChangeNotification", code);
  }
}

TNotificationChangementDossier::~TNotificationChangementDossier() { ::close(FDescripteur); }

TFinAttenteNotification TNotificationChangementDossier::Attendre(TEvenementSurveillance& AArret) {
  return Attendre(AArret, -1);
}

TFinAttenteNotification TNotificationChangementDossier::Attendre(TEvenementSurveillance& AArret, int32_t ADelaiMs) {
  for (;;) {
    pollfd attentes[2] = {{AArret.FDescripteur, POLLIN, 0}, {FDescripteur, POLLIN, 0}};
    // Already signalled: only looks whether the stop event is too.
    const int resultat = ::poll(attentes, 2, FSignalee ? 0 : ADelaiMs);
    if (resultat < 0) {
      if (errno == EINTR) continue;
      LeverDerniereErreur("WaitForMultipleObjects");
    }
    if (resultat == 0 && !FSignalee) return TFinAttenteNotification::Delai;
    if (attentes[0].revents & POLLIN) {
      uint64_t compteur = 0;
      // Reading empties the counter: the event resets itself.
      if (::read(AArret.FDescripteur, &compteur, sizeof compteur) < 0 && errno != EAGAIN) {
        LeverDerniereErreur("WaitForMultipleObjects");
      }
      return TFinAttenteNotification::Arret;
    }
    if ((attentes[0].revents | attentes[1].revents) & (POLLERR | POLLNVAL)) {
      throw ErreurPlateforme("WaitForMultipleObjects", ERROR_INVALID_HANDLE);
    }
    if (attentes[1].revents & POLLIN) {
      LireEvenements();
      FSignalee = true;
    }
    if (FSignalee) return TFinAttenteNotification::Notification;
  }
}

void TNotificationChangementDossier::LireEvenements() {
  alignas(inotify_event) char tampon[16 * 1024];
  for (;;) {
    const ssize_t lu = ::read(FDescripteur, tampon, sizeof tampon);
    if (lu < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) return;
      LeverDerniereErreur("WaitForMultipleObjects");
    }
    if (lu == 0) return;
    for (ssize_t position = 0; position < lu;) {
      inotify_event evenement;
      std::memcpy(&evenement, tampon + position, sizeof evenement);
      // The kernel drops the watch when the folder goes away (deleted, or
      // its file system unmounted): nothing will signal it any more.
      if ((evenement.mask & IN_IGNORED) && evenement.wd == FSurveillance) FSurveillanceRetiree = true;
      position += static_cast<ssize_t>(sizeof(inotify_event) + evenement.len);
    }
  }
}

void TNotificationChangementDossier::Rearmer() {
  if (FSurveillanceRetiree) throw ErreurPlateforme("FindNextChangeNotification", ERROR_PATH_NOT_FOUND);
  FSignalee = false;
}

std::optional<uint64_t> DateDerniereEcritureFichier(const std::string& AChemin) {
  struct stat etat {};
  if (::stat(AChemin.c_str(), &etat) != 0) return std::nullopt;
  return FileTimeDe(etat.st_mtim);
}

}  // namespace ql::platform
