// One folder of the controller's registry of configured folders.
#pragma once

#include <vector>

#include "framework/base/Chaine.h"

namespace ql {

struct TypeInfosRepertoire {
  // The key.
  String Code;
  // A free name grouping codes.
  String Categorie;
  // The folder, without its trailing separator.
  String PathAbsolu;
  // Other folders of the same code, in the order given.
  std::vector<String> PathAbsoluAlternatif;
  // The drive part of the folder as given: "/" for an absolute path, empty
  // for a relative one.
  String Drive;
};

}  // namespace ql
