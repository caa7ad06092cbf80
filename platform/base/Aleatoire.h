// Cryptographic random bytes, for identifiers and secrets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ql::platform {

// Fills the buffer from the kernel's generator (short draws through a
// per-thread reserve of its bytes, emptied in a forked child); raises
// ErreurPlateforme if the kernel cannot give them.
void RemplirAleatoire(uint8_t* ATampon, size_t ATaille);

}  // namespace ql::platform
