// PrechargerLecture: asks the processor to bring the cache lines of a range
// in ahead of its reading, without waiting for them. A walk over records
// scattered in the heap (each user's strings and ciphered values its own
// allocation) otherwise waits on every first touch of each.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ql::platform {

inline constexpr size_t kTailleLigneCache = 64;

// One line's hint, kept by the compiler: g++ drops a loop whose only work
// is __builtin_prefetch, which it takes for having no effect.
inline void PrechargerLigne(uintptr_t ALigne) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*reinterpret_cast<const char*>(ALigne)));
#else
  __builtin_prefetch(reinterpret_cast<const void*>(ALigne), 0, 3);
#endif
}

// The lines of [ADebut, ADebut + ATaille), for reading; nothing for an empty
// range. A hint only: it never faults, whatever the address.
inline void PrechargerLecture(const void* ADebut, size_t ATaille) {
  if (ATaille == 0) return;
  const auto debut = reinterpret_cast<uintptr_t>(ADebut) & ~(uintptr_t{kTailleLigneCache} - 1);
  const uintptr_t fin = reinterpret_cast<uintptr_t>(ADebut) + ATaille;
  for (uintptr_t ligne = debut; ligne < fin; ligne += kTailleLigneCache) PrechargerLigne(ligne);
}

}  // namespace ql::platform
