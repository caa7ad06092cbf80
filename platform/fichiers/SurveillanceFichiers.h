// Change notifications on a folder, and the stop event a watching thread
// waits for beside them.
//
// A notification watches one folder (not its sub-folders) for the changes of
// a filter given with the system's change-notification flags. It is signalled
// once a change of the filter happened in the folder, and stays signalled
// until it is re-armed. A watching thread waits for it and for its stop event
// at once. Paths are the system's native UTF-8 bytes. Failures raise
// ErreurPlateforme with the name of the call they stand for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ql::platform {

// The change-notification flags (the filter of a notification).
enum DrapeauNotificationChangement : uint32_t {
  FILE_NOTIFY_CHANGE_FILE_NAME = 0x001,
  FILE_NOTIFY_CHANGE_DIR_NAME = 0x002,
  FILE_NOTIFY_CHANGE_ATTRIBUTES = 0x004,
  FILE_NOTIFY_CHANGE_SIZE = 0x008,
  FILE_NOTIFY_CHANGE_LAST_WRITE = 0x010,
  FILE_NOTIFY_CHANGE_LAST_ACCESS = 0x020,
  FILE_NOTIFY_CHANGE_CREATION = 0x040,
  FILE_NOTIFY_CHANGE_SECURITY = 0x100,
};

// An auto-reset event, not signalled at creation, that a thread waits for
// together with a change notification. Failure to create it raises
// "CreateEvent".
class TEvenementSurveillance {
 public:
  TEvenementSurveillance();
  ~TEvenementSurveillance();
  TEvenementSurveillance(const TEvenementSurveillance&) = delete;
  TEvenementSurveillance& operator=(const TEvenementSurveillance&) = delete;

  // Signals the event; callable from any thread.
  void Signaler();

 private:
  friend class TNotificationChangementDossier;
  int FDescripteur = -1;
};

// How a wait for a notification ended.
enum class TFinAttenteNotification : uint8_t { Arret, Notification, Delai };

// A change notification on a folder, without its sub-folders. Used by one
// thread at a time.
class TNotificationChangementDossier {
 public:
  // Starts watching ADossier for the changes of AFiltre. Raises
  // "FindFirstChangeNotification" when the folder cannot be watched (missing,
  // not a folder, empty filter...).
  TNotificationChangementDossier(const std::string& ADossier, uint32_t AFiltre);
  ~TNotificationChangementDossier();
  TNotificationChangementDossier(const TNotificationChangementDossier&) = delete;
  TNotificationChangementDossier& operator=(const TNotificationChangementDossier&) = delete;

  // Waits without time-out until AArret or the notification is signalled;
  // the stop event wins when both are, and is reset by the wait. Raises
  // "WaitForMultipleObjects" when the wait fails.
  TFinAttenteNotification Attendre(TEvenementSurveillance& AArret);
  // The same for at most ADelaiMs ms (negative: no time-out); Delai when
  // neither came by then.
  TFinAttenteNotification Attendre(TEvenementSurveillance& AArret, int32_t ADelaiMs);

  // Forgets the changes the last wait returned for; a change that came after
  // them signals the notification again at once. Raises
  // "FindNextChangeNotification" when the folder is no longer watched
  // (deleted, or its file system unmounted).
  void Rearmer();

 private:
  // Takes the pending events out of the queue (they only tell that the
  // folder changed), noting whether the watch was dropped.
  void LireEvenements();

  int FDescripteur = -1;
  int FSurveillance = -1;
  bool FSignalee = false;
  bool FSurveillanceRetiree = false;
};

// The time of the last write of a file, in 100 ns since 1601-01-01 00:00 UTC
// (a file time); nothing when the file cannot be reached.
std::optional<uint64_t> DateDerniereEcritureFichier(const std::string& AChemin);

}  // namespace ql::platform
