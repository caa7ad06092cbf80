// The machine's local time zone: offsets of local time from UTC.
//
// Times are Unix seconds. A local wall time is given as the Unix seconds it
// would be if it were UTC, so that local = UTC + offset. The zone is the one
// the C library reads at its first use (TZ, else /etc/localtime).
#pragma once

#include <cstdint>

namespace ql::platform {

// The offset (seconds east of UTC) in force at a UTC instant. 0 when the C
// library cannot represent the instant.
int64_t DecalageLocalSecondes(int64_t AUtcSecondesUnix);

// The offset to subtract from a local wall time to get UTC. A wall time that
// occurs twice (clocks put back) is read as standard time, never forced to
// daylight time; one that does not exist (clocks put forward) is read with
// the offset in force before the change.
int64_t DecalageHeureLocaleSecondes(int64_t ALocaleSecondesUnix);

}  // namespace ql::platform
