// The memory the running process holds for itself alone.
#pragma once

#include <cstdint>

namespace ql::platform {

// The process's private bytes: its private clean and private dirty pages in
// memory plus its pages in swap, summed over all its mappings by the kernel
// (/proc/self/smaps_rollup). Raises ErreurPlateforme
// ("GetProcessMemoryInfo") when the kernel cannot tell them.
uint64_t OctetsPrivesProcessus();

}  // namespace ql::platform
