// The memory figures of the running process.
#pragma once

#include <cstdint>

#include "framework/objets/ClasseFinalisable.h"

namespace ql {

class TMemory : public TClasseNonInstanciable {
 public:
  // The bytes the process holds for itself alone: its private pages in
  // memory and its pages in swap. A failure of the system raises the
  // system-call exception.
  static uint64_t ProcessMemory();
};

}  // namespace ql
