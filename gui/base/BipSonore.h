// The beep of a refused key, through one routine that tests replace to count
// the beeps. Main thread only.
#pragma once

#include <functional>

namespace ql {

using TRoutineBip = std::function<void()>;

// Sounds the beep (the toolkit's, by default).
void BipRefus();
// Replaces the routine; an empty one restores the toolkit's. Answers the
// routine it replaced.
TRoutineBip DefinirRoutineBip(TRoutineBip ARoutine);

}  // namespace ql
