#include "platform/boucle/SignauxArretPrecoces.h"

#include <atomic>
#include <csignal>
#include <cstdint>

namespace ql::platform {

namespace {

// One bit per signal number noted.
std::atomic<uint32_t> gSignauxRetenus{0};
static_assert(std::atomic<uint32_t>::is_always_lock_free, "noted from a signal handler");

constexpr int kSignauxArretRetenus[] = {SIGINT, SIGTERM};

extern "C" void NoterSignalArret(int ASignal) {
  if (ASignal > 0 && ASignal < 32) gSignauxRetenus.fetch_or(uint32_t{1} << ASignal, std::memory_order_relaxed);
}

}  // namespace

void RetenirSignauxArretPrecoces() {
  struct sigaction action {};
  action.sa_handler = NoterSignalArret;
  sigemptyset(&action.sa_mask);
  // A call interrupted by the signal goes on: nothing else is done with it.
  action.sa_flags = SA_RESTART;
  for (const int signal : kSignauxArretRetenus) sigaction(signal, &action, nullptr);
}

bool PrendreSignalArretRetenu(int ASignal) {
  if (ASignal <= 0 || ASignal >= 32) return false;
  const uint32_t bit = uint32_t{1} << ASignal;
  return (gSignauxRetenus.fetch_and(~bit, std::memory_order_relaxed) & bit) != 0;
}

}  // namespace ql::platform
