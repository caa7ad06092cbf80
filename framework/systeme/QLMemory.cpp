/*
 * Reads the process's private byte count from the platform layer, afresh at each call.
 */
#include "framework/systeme/QLMemory.h"

#include "framework/base/ExceptionSysteme.h"
#include "platform/systeme/MemoireProcessus.h"

namespace ql {

uint64_t TMemory::ProcessMemory() {
  return AppelerPlateforme([] { return platform::OctetsPrivesProcessus(); });
}

}  // namespace ql
