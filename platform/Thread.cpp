#include "platform/Thread.h"

#include <unistd.h>

namespace ql::platform {

uint32_t IdentifiantThreadCourant() {
  // The kernel's thread id is positive, so never the "no thread" value 0.
  // Not cached: a forked child's thread gets a new one.
  return static_cast<uint32_t>(gettid());
}

bool TAffiniteThread::Lier() noexcept {
  const uint32_t courant = IdentifiantThreadCourant();
  uint32_t lie = 0;
  return FThread.compare_exchange_strong(lie, courant, std::memory_order_acq_rel) || lie == courant;
}

}  // namespace ql::platform
