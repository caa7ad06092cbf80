/*
 * Lets a matching or first-time thread through with one Lier call; only a mismatch formats a
 * message and ends the process.
 */
#include "platform/boucle/VerificateurSequence.h"

#include <cstdio>
#include <cstdlib>

namespace ql::platform {

void SignalerMauvaisThread(const char* AThreadAttendu, const std::source_location& AEmplacement) noexcept {
  std::fprintf(stderr, "ql: thread check failed: %s (%s:%u) was called on thread %u, but belongs to %s.\n",
               AEmplacement.function_name(), AEmplacement.file_name(), static_cast<unsigned>(AEmplacement.line()),
               static_cast<unsigned>(IdentifiantThreadCourant()), AThreadAttendu);
  // Flushed by hand because abort need not write out buffered streams.
  std::fflush(stderr);
  std::abort();
}

void TVerificateurSequence::Verifier(const std::source_location& AEmplacement) const noexcept {
  if (FAffinite.Lier()) [[likely]] return;
  // The longest text, "thread 4294967295", takes 18 bytes with its terminating zero.
  char thread[32];
  std::snprintf(thread, sizeof thread, "thread %u", static_cast<unsigned>(FAffinite.ThreadLie()));
  SignalerMauvaisThread(thread, AEmplacement);
}

}  // namespace ql::platform
