// Utility operations on drives (the storage engine's drive helpers). A drive
// is the file system mounted where a path lies.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

class TQLPartition : public TClasseNonInstanciable {
 public:
  // True when the file system holding APartionName is not a fixed local one:
  // a network share, a removable medium, or a path that cannot be examined.
  // False for an empty text.
  static bool EstDisqueDistant(StringView APartionName);
  // The serial number of the fixed local file system holding APartionName;
  // 0 for any other kind, an empty text or a path that cannot be examined.
  static uint32_t GetVolumeInformation(StringView APartionName);
};

}  // namespace ql
