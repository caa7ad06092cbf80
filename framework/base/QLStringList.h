// The framework's string list: the class library's one, saving its files in
// UTF-8.
#pragma once

#include "framework/base/ListeChaines.h"

namespace ql {

class TQLStringList : public TStringList {
 public:
  using TStringList::TStringList;
  using TStringList::SaveToFile;

  // Saves the lines in UTF-8, after its byte-order mark (unless WriteBOM is
  // off), whatever encoding the list was read in.
  void SaveToFile(const String& AFichier) override;
};

}  // namespace ql
