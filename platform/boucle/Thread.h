// Identification of the threads of the process, and the binding of an object
// to one of them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ql::platform {

// The system's identifier of the calling thread: never 0, unique among the
// threads alive in the process (an identifier may be reused once its thread
// has ended).
uint32_t IdentifiantThreadCourant();
// Whether a thread of that system-wide identifier exists, in any process.
// 0 answers AReponsePourZero.
bool ThreadVivant(uint32_t AIdentifiant, bool AReponsePourZero);
// The system's identifiers of the process's threads (/proc/self/task), at
// most kNombreMaxThreadsListes, in the system's order; raises
// ErreurPlateforme("opendir") when the list cannot be read.
inline constexpr size_t kNombreMaxThreadsListes = 65536;
std::vector<uint32_t> ThreadsDuProcessusCourant();

// Names the calling thread for debuggers and the system's process lists
// (UTF-8). The system keeps 15 bytes: a longer name is cut there, never inside
// a character.
void NommerThreadCourant(std::string_view ANom);
// The calling thread's name as the system keeps it.
std::string NomThreadCourant();

// The thread an object belongs to: none at first, then the first thread that
// asks (Lier), until Detacher hands the object over to the next one that
// asks. Any thread may ask at any time: two threads arriving first together
// cannot both be bound.
class TAffiniteThread {
 public:
  constexpr TAffiniteThread() noexcept = default;
  TAffiniteThread(const TAffiniteThread&) = delete;
  TAffiniteThread& operator=(const TAffiniteThread&) = delete;

  // True when the calling thread is the bound one, binding it when no
  // thread is bound yet; false when another thread is.
  bool Lier() noexcept;

  // The bound thread's identifier, 0 when none.
  uint32_t ThreadLie() const noexcept { return FThread.load(std::memory_order_acquire); }

  // Binds no thread any more.
  void Detacher() noexcept { FThread.store(0, std::memory_order_release); }

 private:
  std::atomic<uint32_t> FThread{0};
};

}  // namespace ql::platform
