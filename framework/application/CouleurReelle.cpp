#include "framework/application/CouleurReelle.h"

namespace ql {

// A negative colour is one with its high bit set: a system colour.
TColor CouleurReelle(TColor ACouleur) { return ACouleur < 0 ? CouleurEnRgb(ACouleur) : ACouleur; }

}  // namespace ql
