#include "framework/boucle/ThreadsProcessus.h"

#include <algorithm>

#include "framework/base/ExceptionSysteme.h"
#include "platform/boucle/Thread.h"

namespace ql {

std::vector<uint32_t> ThreadsDuProcessus(bool AAvecCourant) {
  std::vector<uint32_t> threads = AppelerPlateforme([] { return platform::ThreadsDuProcessusCourant(); });
  if (!AAvecCourant) std::erase(threads, platform::IdentifiantThreadCourant());
  return threads;
}

}  // namespace ql
