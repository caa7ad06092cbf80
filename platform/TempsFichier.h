// File times: the 100 ns intervals since 1601-01-01 00:00 UTC that file dates
// are given in, from the system's own times.
#pragma once

#include <cstdint>
#include <ctime>

namespace ql::platform {

// The file time of a time since the Unix epoch (as stat gives it). Times
// before 1970 count back from the epoch; those before 1601 give 0.
uint64_t FileTimeDe(const std::timespec& ATemps);

}  // namespace ql::platform
