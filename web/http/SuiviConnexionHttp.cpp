/*
 * Resets the per-exchange record between uses.
 */
#include "web/http/SuiviConnexionHttp.h"

namespace ql {

// Whole-object assignment covers later fields too, given default initialisers.
void TSuiviConnexionHttp::Init() {
  *this = TSuiviConnexionHttp();
}

}  // namespace ql
