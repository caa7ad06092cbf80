// The threads of the running process, for the developer's assertion box,
// which freezes the others while it asks.
#pragma once

#include <cstdint>
#include <vector>

namespace ql {

// The system's identifiers of the process's threads, the calling one
// included only when AAvecCourant. Raises the system's failure
// (AppelerPlateforme) when the list cannot be read.
[[nodiscard]] std::vector<uint32_t> ThreadsDuProcessus(bool AAvecCourant);

}  // namespace ql
