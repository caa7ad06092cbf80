// The colour a colour value stands for now.
#pragma once

#include "framework/valeurs/CouleursSysteme.h"

namespace ql {

// A value with its high bit set names a system colour: the answer is the
// current colour of the system-colour number in its low byte. Any other
// value is returned as it is.
TColor CouleurReelle(TColor ACouleur);

}  // namespace ql
