// Freezing threads of the process: each named thread is sent a real-time
// signal whose handler waits, with async-signal-safe calls only, until the
// freeze is lifted. For the developer's assertion box, which keeps the
// program still while it asks.
#pragma once

#include <cstdint>
#include <vector>

namespace ql::platform {

// How long the suspender waits for all the named threads to have stopped.
inline constexpr int32_t kAttenteMaxSuspensionMs = 5000;

// Stops each thread of AThreads (system identifiers, never the calling
// thread) and answers those that stopped; a thread that ended meanwhile is
// skipped, and so is one that did not stop within kAttenteMaxSuspensionMs
// (it holds the signal blocked): it stops when it unblocks it, and goes on at
// once when the freeze has already been lifted. One freeze at a time: the
// caller nests. Raises ErreurPlateforme("sigaction") when the handlers cannot
// be installed.
[[nodiscard]] std::vector<uint32_t> SuspendreThreads(const std::vector<uint32_t>& AThreads);

// Lifts the freeze: every thread that SuspendreThreads stopped goes on.
void ReprendreThreads(const std::vector<uint32_t>& AThreads) noexcept;

// How many threads are waiting inside the freeze's handler now.
[[nodiscard]] int32_t NombreThreadsSuspendus() noexcept;

}  // namespace ql::platform
