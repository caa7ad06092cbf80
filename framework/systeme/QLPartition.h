// Utility operations on drives (the storage engine's drive helpers). Only the
// operations that other parts already rely on are here so far.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

class TQLPartition : public TClasseNonInstanciable {
 public:
  // True when the file system holding APartionName is not a fixed local one:
  // a network share, a removable medium, or a path that cannot be examined.
  // False for an empty text.
  static bool EstDisqueDistant(StringView APartionName);
};

}  // namespace ql
