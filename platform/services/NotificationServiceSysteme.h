// Telling the service manager (systemd) how the service's start and stop
// progress: the state lines of sd_notify ("READY=1", "STOPPING=1",
// "STATUS=...", "EXTEND_TIMEOUT_USEC=..."), sent to the socket systemd names
// in NOTIFY_SOCKET. Notifications go through a replaceable notifier: libsystemd
// by default, a recording fake in tests.
//
// Also the one table between the service-specific exit codes the service
// frame reports and the 8-bit exit statuses a process can leave with here.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ql::platform {

class TNotificateurServiceSysteme {
 public:
  virtual ~TNotificateurServiceSysteme() = default;
  // Sends AEtat (assignments separated by line breaks). True when it was
  // sent or when no manager waits for it (no NOTIFY_SOCKET: nothing is
  // sent); false when the send failed. Never raises; from any thread.
  virtual bool Notifier(const std::string& AEtat) = 0;
};

// A notifier that records what it is given, for tests. Thread-safe.
class TNotificateurServiceFactice : public TNotificateurServiceSysteme {
 public:
  bool Notifier(const std::string& AEtat) override;
  std::vector<std::string> Notifications() const;
  // From now on Notifier records nothing and answers false (AEchouer true).
  void Echouer(bool AEchouer);

 private:
  mutable std::mutex FVerrou;
  std::vector<std::string> FNotifications;
  bool FEchouer = false;
};

// The notifier in use: sd_notify unless replaced.
std::shared_ptr<TNotificateurServiceSysteme> NotificateurServiceSysteme();
// Replaces it (tests); nullptr goes back to sd_notify. Returns the previous one.
std::shared_ptr<TNotificateurServiceSysteme> RemplacerNotificateurServiceSysteme(
    std::shared_ptr<TNotificateurServiceSysteme> ANotificateur);

// The exit status a process leaves with for the service-specific exit code
// ACodeSpecifique: 0 for 0, 100, 101, 102 for 1000, 1001, 1002, 1 for any
// other code (a non-zero code must not read as a success).
uint8_t StatutSortieDeCodeSpecifique(uint32_t ACodeSpecifique);
// The reverse, for a status read back from the service manager: 1000 for 100
// and so on; any other status stands for itself.
uint32_t CodeSpecifiqueDeStatutSortie(uint32_t AStatutSortie);

}  // namespace ql::platform
