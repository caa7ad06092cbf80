// Which lock guards what, said to the compiler: clang's thread-safety
// analysis (-Wthread-safety, an error in the clang build: cmake/QlOptions.cmake)
// refuses to compile a guarded member touched without its lock, or a
// function that expects a lock called without it. The macros expand to
// nothing for other compilers.
//
//   class TCompteur {
//    public:
//     void Ajouter() { platform::TPriseMutex prise(FVerrou); ++FValeur; }
//    private:
//     void AjouterSousVerrou() QL_EXIGE(FVerrou) { ++FValeur; }
//     platform::TMutex FVerrou;
//     int FValeur QL_GARDE_PAR(FVerrou) = 0;
//   };
//
// std::mutex and std::lock_guard carry no annotation in libstdc++: a lock
// the analysis follows is a TMutex taken by a TPriseMutex. A capability
// may also stand for a role rather than a lock (TRoleThread): held where a
// function has checked that it runs on the thread of that role.
// QL_SANS_ANALYSE_THREADS marks the rare function whose safety rests on an
// order the analysis cannot see; its comment says which.
#pragma once

#include <mutex>

#if defined(__clang__)
#define QL_ATTRIBUT_THREADS(x) __attribute__((x))
#else
#define QL_ATTRIBUT_THREADS(x)
#endif

// A type whose objects are capabilities (a lock, a role).
#define QL_CAPACITE(ANom) QL_ATTRIBUT_THREADS(capability(ANom))
// A type whose objects hold a capability for their scope.
#define QL_VERROU_PORTEE QL_ATTRIBUT_THREADS(scoped_lockable)
// A member read or written only while holding the capability.
#define QL_GARDE_PAR(x) QL_ATTRIBUT_THREADS(guarded_by(x))
// A pointer (or smart pointer) whose target is used only while holding it.
#define QL_POINTE_GARDE_PAR(x) QL_ATTRIBUT_THREADS(pt_guarded_by(x))
// The caller holds these capabilities.
#define QL_EXIGE(...) QL_ATTRIBUT_THREADS(requires_capability(__VA_ARGS__))
// The caller does not hold them (the function takes them).
#define QL_EXCLUT(...) QL_ATTRIBUT_THREADS(locks_excluded(__VA_ARGS__))
#define QL_ACQUIERT(...) QL_ATTRIBUT_THREADS(acquire_capability(__VA_ARGS__))
#define QL_LIBERE(...) QL_ATTRIBUT_THREADS(release_capability(__VA_ARGS__))
// Holds the capabilities when the function answers AValeur.
#define QL_ESSAIE_ACQUERIR(...) QL_ATTRIBUT_THREADS(try_acquire_capability(__VA_ARGS__))
// Returns only when the capabilities are held (raises or stops otherwise).
#define QL_AFFIRME(...) QL_ATTRIBUT_THREADS(assert_capability(__VA_ARGS__))
#define QL_SANS_ANALYSE_THREADS QL_ATTRIBUT_THREADS(no_thread_safety_analysis)

namespace ql::platform {

// A lock of the threads of one process, not reentrant, that the analysis follows.
class QL_CAPACITE("mutex") TMutex {
 public:
  TMutex() = default;
  TMutex(const TMutex&) = delete;
  TMutex& operator=(const TMutex&) = delete;

  // std::mutex being unseen by the analysis, these bodies are not analysed.
  void Acquerir() QL_ACQUIERT() QL_SANS_ANALYSE_THREADS { FMutex.lock(); }
  void Liberer() QL_LIBERE() QL_SANS_ANALYSE_THREADS { FMutex.unlock(); }
  [[nodiscard]] bool EssayerAcquerir() QL_ESSAIE_ACQUERIR(true) QL_SANS_ANALYSE_THREADS { return FMutex.try_lock(); }

 private:
  std::mutex FMutex;
};

// Holds a TMutex from its construction to the end of its scope.
class QL_VERROU_PORTEE TPriseMutex {
 public:
  explicit TPriseMutex(TMutex& AMutex) QL_ACQUIERT(AMutex) : FMutex(AMutex) { FMutex.Acquerir(); }
  ~TPriseMutex() QL_LIBERE() { FMutex.Liberer(); }
  TPriseMutex(const TPriseMutex&) = delete;
  TPriseMutex& operator=(const TPriseMutex&) = delete;

 private:
  TMutex& FMutex;
};

// A thread's role as a capability, with nothing in it at run time: the
// members only that thread touches are QL_GARDE_PAR(the role), and the
// function that checks the calling thread is QL_AFFIRME(the role).
class QL_CAPACITE("role") TRoleThread {};

// Stands for a lock the analysis does not follow itself (one shared between
// processes, behind an interface): the one scoped guard that takes the real
// lock acquires this too, and the members it guards are QL_GARDE_PAR(it).
class QL_CAPACITE("mutex") TVerrouSymbolique {};

}  // namespace ql::platform
