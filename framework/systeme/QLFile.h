// Utility operations on files (the storage engine's file helpers). Only the
// operations that other parts already rely on are here so far.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

class TFile : public TClasseNonInstanciable {
 public:
  // The time of the last write of the file (or folder) APath, in local time;
  // 0 when nothing can be found at that path. Never raises for a missing file.
  static TDateTime LastWriteTime(StringView APath);
  // Sets the time of the last write of the file APath to ADate, in local
  // time. Raises the system-error exception of the platform's failure.
  static void SetLastWriteTime(StringView APath, TDateTime ADate);
};

}  // namespace ql
