// The memory the running process holds for itself alone, and its resident
// size.
#pragma once

#include <cstdint>

namespace ql::platform {

// The process's private bytes: its private clean and private dirty pages in
// memory plus its pages in swap, summed over all its mappings by the kernel
// (/proc/self/smaps_rollup). Raises ErreurPlateforme
// ("GetProcessMemoryInfo") when the kernel cannot tell them.
uint64_t OctetsPrivesProcessus();
// The process's resident bytes: its pages in memory, shared ones included
// (the "Rss" of /proc/self/smaps_rollup). Raises as OctetsPrivesProcessus.
uint64_t OctetsResidentsProcessus();

}  // namespace ql::platform
