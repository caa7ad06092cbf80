// Dotted collection addresses ("a.b.c") cut into their parts.
#pragma once

#include <memory>

#include "framework/base/Chaine.h"
#include "framework/base/ListeChaines.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

class TFabriqueurAdresseCollection : public TClasseNonInstanciable {
 public:
  // The parts of AAdresse cut at each "." (empty parts kept: "a..b" gives
  // three); nil for an empty address. The list belongs to the caller.
  static std::unique_ptr<TStringList> SplitAdresse(StringView AAdresse);
};

}  // namespace ql
