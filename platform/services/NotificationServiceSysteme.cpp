/*
 * Hands callers the notifier in use and converts exit codes in both directions. An empty installed
 * slot means the shared sd_notify object, so a lookup never yields null. Lookup and replacement
 * share one mutex, which is released before any notification is sent. Both conversions scan the
 * same table, so a pair added there serves each direction.
 */
#include "platform/services/NotificationServiceSysteme.h"

#include <systemd/sd-daemon.h>

#include <utility>

namespace ql::platform {

namespace {

// Passing 0 first leaves NOTIFY_SOCKET in the environment, so later calls still find the socket.
class TNotificateurSdNotify final : public TNotificateurServiceSysteme {
 public:
  // sd_notify answers 0 when NOTIFY_SOCKET is not set: nothing to tell.
  bool Notifier(const std::string& AEtat) override { return sd_notify(0, AEtat.c_str()) >= 0; }
};

std::mutex& SectionNotificateur() {
  static std::mutex section;
  return section;
}

// Read or change this reference only with SectionNotificateur held.
std::shared_ptr<TNotificateurServiceSysteme>& NotificateurInstalle() {
  static std::shared_ptr<TNotificateurServiceSysteme> notificateur;
  return notificateur;
}

std::shared_ptr<TNotificateurServiceSysteme> NotificateurSdNotify() {
  static const std::shared_ptr<TNotificateurServiceSysteme> notificateur = std::make_shared<TNotificateurSdNotify>();
  return notificateur;
}

// The service-specific codes that leave with a status of their own.
struct TCodeEtStatutSortie {
  uint32_t CodeSpecifique;
  uint8_t StatutSortie;
};
constexpr TCodeEtStatutSortie kStatutsSortieCodesSpecifiques[] = {{1000, 100}, {1001, 101}, {1002, 102}};

}  // namespace

bool TNotificateurServiceFactice::Notifier(const std::string& AEtat) {
  std::lock_guard verrou(FVerrou);
  if (FEchouer) return false;
  FNotifications.push_back(AEtat);
  return true;
}

std::vector<std::string> TNotificateurServiceFactice::Notifications() const {
  std::lock_guard verrou(FVerrou);
  return FNotifications;
}

void TNotificateurServiceFactice::Echouer(bool AEchouer) {
  std::lock_guard verrou(FVerrou);
  FEchouer = AEchouer;
}

std::shared_ptr<TNotificateurServiceSysteme> NotificateurServiceSysteme() {
  {
    std::lock_guard verrou(SectionNotificateur());
    // The returned copy shares ownership, so a caller can finish with this notifier even if
    // another thread replaces it meanwhile.
    if (NotificateurInstalle()) return NotificateurInstalle();
  }
  return NotificateurSdNotify();
}

std::shared_ptr<TNotificateurServiceSysteme> RemplacerNotificateurServiceSysteme(
    std::shared_ptr<TNotificateurServiceSysteme> ANotificateur) {
  std::shared_ptr<TNotificateurServiceSysteme> precedent;
  {
    std::lock_guard verrou(SectionNotificateur());
    precedent = std::exchange(NotificateurInstalle(), std::move(ANotificateur));
  }
  return precedent ? precedent : NotificateurSdNotify();
}

uint8_t StatutSortieDeCodeSpecifique(uint32_t ACodeSpecifique) {
  if (ACodeSpecifique == 0) return 0;
  for (const TCodeEtStatutSortie& entree : kStatutsSortieCodesSpecifiques) {
    if (entree.CodeSpecifique == ACodeSpecifique) return entree.StatutSortie;
  }
  // Casting instead would turn 256 into 0, a success.
  return 1;
}

uint32_t CodeSpecifiqueDeStatutSortie(uint32_t AStatutSortie) {
  for (const TCodeEtStatutSortie& entree : kStatutsSortieCodesSpecifiques) {
    if (entree.StatutSortie == AStatutSortie) return entree.CodeSpecifique;
  }
  // Codes outside the table do not survive the round trip: 1003 leaves as 1 and reads back as 1.
  return AStatutSortie;
}

}  // namespace ql::platform
