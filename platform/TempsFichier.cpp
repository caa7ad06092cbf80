/*
 * Turns a timespec into a count of 100 ns units since 1601.
 */
#include "platform/TempsFichier.h"

namespace ql::platform {

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kSecondesAvantEpoqueUnix = 11644473600;

}  // namespace

uint64_t FileTimeDe(const std::timespec& ATemps) {
  const int64_t secondes = static_cast<int64_t>(ATemps.tv_sec) + kSecondesAvantEpoqueUnix;
  if (secondes < 0) return 0;
  // Seconds 0 and tv_nsec 250 give 116444736000000002; the last 50 ns are dropped.
  return static_cast<uint64_t>(secondes) * 10000000u + static_cast<uint64_t>(ATemps.tv_nsec) / 100u;
}

}  // namespace ql::platform
