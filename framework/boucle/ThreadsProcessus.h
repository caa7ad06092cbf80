// The threads of the running process, for the developer's assertion box,
// which freezes the others while it asks.
//
// Only the threads the program started through TQLThread are frozen (each
// registers itself while it runs): the toolkit's threads, the HTTP client's
// own and the sanitizers' go on, since the box itself may need them.
#pragma once

#include <cstdint>
#include <vector>

namespace ql {

// The system's identifiers of the process's threads, the calling one
// included only when AAvecCourant. Raises the system's failure
// (AppelerPlateforme) when the list cannot be read.
[[nodiscard]] std::vector<uint32_t> ThreadsDuProcessus(bool AAvecCourant);

// The registry of the program's own threads: TQLThread calls these at the
// start and at the end of its thread. At most kNombreMaxThreadsProgramme are
// kept (beyond, a thread is not frozen). Lock-free, so that a frozen thread
// never holds what another needs to start or end.
inline constexpr size_t kNombreMaxThreadsProgramme = 1024;
void EnregistrerThreadProgramme() noexcept;
void OublierThreadProgramme() noexcept;
// The registered threads now.
[[nodiscard]] std::vector<uint32_t> ThreadsProgramme();

// What SuspendreAutresThreads froze, for ReprendreThreads.
struct TThreadsSuspendus {
  std::vector<uint32_t> Threads;
  // False for a nested call, which froze nothing.
  bool Exterieure = false;
};

// Freezes the program's registered threads but the calling one, and counts
// the nesting: while a freeze is in place, a further call freezes nothing.
// Raises the system's failure (AppelerPlateforme) when the freeze cannot be
// set up.
[[nodiscard]] TThreadsSuspendus SuspendreAutresThreads();
// Undoes one SuspendreAutresThreads: the outer one lets the threads go on.
void ReprendreThreads(const TThreadsSuspendus& ASuspendus) noexcept;
// How deep the freezes are nested now (0: none).
[[nodiscard]] int32_t ImbricationSuspension() noexcept;

}  // namespace ql
