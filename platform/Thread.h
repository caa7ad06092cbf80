// Identification of the threads of the process.
#pragma once

#include <cstdint>

namespace ql::platform {

// The system's identifier of the calling thread: never 0, unique among the
// threads alive in the process (an identifier may be reused once its thread
// has ended).
uint32_t IdentifiantThreadCourant();

}  // namespace ql::platform
