// Utility operations on folders (the storage engine's folder helpers):
// creation with parents, listing and recursive deletion. They answer false
// or an empty list instead of raising.
#pragma once

#include <memory>

#include "framework/base/Chaine.h"
#include "framework/base/QLStringList.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

class TDirectory : public TClasseNonInstanciable {
 public:
  // Creates APath with every missing parent; false for an empty path or a
  // failure, otherwise whether the folder exists.
  static bool CreateDirectory(StringView APath);
  // The folder exists (links followed).
  static bool Exists(StringView APath);
  // Deletes every entry of APath matching AFiltre (wildcards * and ?; "*.*"
  // takes every name), each made writable first and a sub-folder with its
  // content. A link is deleted, never followed. False at the first failure.
  static bool DeleteContent(StringView APath, StringView AFiltre);
  // Removes the folder, with its content first when ARecursive.
  static bool Delete(StringView APath, bool ARecursive);
  // The names of the sub-folders, leaving out every name that begins with a
  // dot.
  static std::unique_ptr<TQLStringList> GetDirectories(StringView APath);
  // The names matching AMasque: every file, and every sub-folder unless
  // AUniquementLesFichiers.
  static std::unique_ptr<TQLStringList> GetFiles(StringView APath, StringView AMasque, bool AUniquementLesFichiers);
};

}  // namespace ql
