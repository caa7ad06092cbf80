// Thread affinity in code: the objects that belong to one thread (the main
// loop's timers, extension dictionaries, connections, the current session)
// check each call in the builds with checks, and cost nothing in the run
// build.
//
// An object declares a checker among its members and checks it first thing
// in each operation that belongs to its thread:
//
//   class TConnexion {
//    public:
//     void Envoyer(...) { QL_VERIFIER_SEQUENCE(FSequence); ... }
//     // Handed over: the next thread that uses it becomes its thread.
//     void DetacherThread() { QL_DETACHER_SEQUENCE(FSequence); }
//    private:
//     QL_VERIFICATEUR_SEQUENCE(FSequence);
//   };
//
// The checker binds to the first thread that checks it (a constructor that
// checks binds the creating thread). A call from another thread stops the
// process at once, with a message on the error output naming the function,
// its place in the sources, the calling thread and the object's thread: a
// thread fault is a programming error, which no handler may catch and carry
// on after. QL_VERIFIER_THREAD(condition, thread) checks code bound to a
// known thread (the main thread) the same way.
//
// The checks exist where QL_VERIFICATION_THREADS is defined: every build but
// Release (cmake/QlOptions.cmake). Elsewhere the macros expand to nothing and
// the checker is no member at all.
#pragma once

#include <source_location>

#include "platform/boucle/Thread.h"

namespace ql::platform {

// Writes "ql: thread check failed: <function> (<file>:<line>) was called on
// thread <caller>, but belongs to <AThreadAttendu>." on the error output,
// then aborts.
[[noreturn]] void SignalerMauvaisThread(const char* AThreadAttendu, const std::source_location& AEmplacement) noexcept;

class TVerificateurSequence {
 public:
  TVerificateurSequence() noexcept = default;
  // A copy is a new object: bound to no thread yet.
  TVerificateurSequence(const TVerificateurSequence&) noexcept {}
  TVerificateurSequence& operator=(const TVerificateurSequence&) noexcept { return *this; }

  // Binds the calling thread when none is bound; stops the process when
  // another thread is.
  void Verifier(const std::source_location& AEmplacement) const noexcept;

  // Binds no thread any more: the next one that checks is bound.
  void Detacher() noexcept { FAffinite.Detacher(); }

 private:
  mutable TAffiniteThread FAffinite;
};

}  // namespace ql::platform

#ifdef QL_VERIFICATION_THREADS
#define QL_VERIFICATEUR_SEQUENCE(ANom) ::ql::platform::TVerificateurSequence ANom
#define QL_VERIFIER_SEQUENCE(ANom) (ANom).Verifier(std::source_location::current())
#define QL_DETACHER_SEQUENCE(ANom) (ANom).Detacher()
#define QL_VERIFIER_THREAD(ACondition, AThreadAttendu)                                                   \
  ((ACondition) ? static_cast<void>(0)                                                                   \
                : ::ql::platform::SignalerMauvaisThread(AThreadAttendu, std::source_location::current()))
#else
#define QL_VERIFICATEUR_SEQUENCE(ANom) static_assert(true, "")
#define QL_VERIFIER_SEQUENCE(ANom) static_cast<void>(0)
#define QL_DETACHER_SEQUENCE(ANom) static_cast<void>(0)
#define QL_VERIFIER_THREAD(ACondition, AThreadAttendu) static_cast<void>(0)
#endif
