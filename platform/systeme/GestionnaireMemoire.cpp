#include "platform/systeme/GestionnaireMemoire.h"

#include <malloc.h>

namespace ql::platform {

void ConfigurerGestionnaireMemoire() {
  // Blocks up to 32 MiB come from the heap (reused), not from fresh mappings
  // whose pages fault in again at every use; the heap's top is given back only
  // beyond 256 MiB unused.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

}  // namespace ql::platform
