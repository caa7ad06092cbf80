// The process-wide registry of text forms: for any type, by its type
// information, the text-form declaration its DefaultStringRepr attribute
// names. No type has one by default.
#pragma once

#include <cstdint>

#include "framework/base/TypeInfo.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/serialisation/AttributsRTTI.h"

namespace ql {

class TInfosGlobalesStringRepr : public TClasseNonInstanciable {
 public:
  // The declaration kept for the type, else the one its first
  // DefaultStringRepr attribute names; nil when none (absent type
  // information included). Each type's answer is kept once given; any
  // thread may ask. ATaille is not used: it keeps the shape of the other
  // registries.
  static TClassStringReprDecl GetStringRepr(const TTypeInfo* AInfo, int32_t ATaille);
};

}  // namespace ql
