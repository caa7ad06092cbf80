// The memory manager's settings of the programs.
#pragma once

namespace ql::platform {

// Keeps freed memory in the process for reuse instead of handing it back to
// the system at once, as a server's memory manager does: large blocks are
// not mapped and unmapped one by one, and the heap is trimmed only past a
// generous threshold. Called first thing by each program's main.
void ConfigurerGestionnaireMemoire();

}  // namespace ql::platform
