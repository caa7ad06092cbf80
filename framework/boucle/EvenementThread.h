// An event threads wait for, as the system's events: signalled once, it
// wakes every waiter while it stays set (manual reset) or the first waiter,
// which resets it (automatic reset). Thread-safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace ql {

class TEvenementThread {
 public:
  explicit TEvenementThread(bool AReinitialisationManuelle) : FManuel(AReinitialisationManuelle) {}

  // Notifies under the lock: a waiter that sees the event set may destroy it
  // at once.
  void Signaler() {
    std::lock_guard verrou(FVerrou);
    FSignale = true;
    FCondition.notify_all();
  }

  void Reinitialiser() {
    std::lock_guard verrou(FVerrou);
    FSignale = false;
  }

  // True when the event is or becomes signalled within ADelaiMs (an event of
  // automatic reset is then reset); false on time-out.
  bool Attendre(uint32_t ADelaiMs) {
    std::unique_lock verrou(FVerrou);
    if (!FCondition.wait_for(verrou, std::chrono::milliseconds(ADelaiMs), [this] { return FSignale; })) return false;
    if (!FManuel) FSignale = false;
    return true;
  }

  // Waits without time limit.
  void AttendreSansFin() {
    std::unique_lock verrou(FVerrou);
    FCondition.wait(verrou, [this] { return FSignale; });
    if (!FManuel) FSignale = false;
  }

 private:
  const bool FManuel;
  std::mutex FVerrou;
  std::condition_variable FCondition;
  bool FSignale = false;
};

}  // namespace ql
