// Floating-point values (Single, Double): carried as their bytes, but passed
// in floating-point registers.
#pragma once

#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"

namespace ql {

class TSerialisateurParametreFlottant : public TSerialisateurParametreRaw {
  QL_CLASSE(TSerialisateurParametreFlottant, TSerialisateurParametreRaw)

 public:
  using TSerialisateurParametreRaw::TSerialisateurParametreRaw;

  bool EstFlottant() override { return true; }
};

}  // namespace ql
