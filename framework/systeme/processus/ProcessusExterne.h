// Running an outside program and waiting for its end, in its least form: no
// window, no shell, no captured output.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"

namespace ql {

// The exit code answered for a program ended at the time-out.
inline constexpr int32_t kCodeSortieDelaiDepasse = 1460;

// Starts the program AProgramme (a path, not looked up on PATH) with the
// arguments AArguments, each handed over as one argument (never through a
// shell, so blanks and quotes reach it as written), in a process group of
// its own; waits at most ADelaiMs milliseconds and answers its exit code.
// A program still running at the time-out is ended with everything left in
// its group, and kCodeSortieDelaiDepasse is answered. What the program
// writes is dropped. Raises Exception (the platform's message, through
// AppelerPlateforme) when it cannot be started.
[[nodiscard]] int32_t LancerProcessusExterneEtAttendre(const String& AProgramme, const std::vector<String>& AArguments,
                                                       int32_t ADelaiMs);

}  // namespace ql
