// The process-wide registry of serialization routines: for any type, by its
// type information and the size of its values, the routine that writes and
// reads its values with a formatter.
#pragma once

#include <cstdint>

#include "framework/base/TypeInfo.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/serialisation/AttributsRTTI.h"

namespace ql {

class TInfosGlobalesSerialiseurs : public TClasseNonInstanciable {
 public:
  // The routine of the type: the one kept for it, else the routine its
  // DefaultSerializer attribute names, else the rule of its kind; nil when
  // there is none (absent type information included). Each type's answer is
  // kept once given, an absent answer too; any thread may ask.
  //
  // Rules by kind, ATaille being the size of a value:
  //   integer: 4 bytes SerialiserInteger; 2 bytes SerialiserSmallInt or
  //     SerialiserWord and 1 byte SerialiserShortInt or SerialiserByte, by
  //     the type's sign; 1-byte character: SerialiserByte; float: 8 bytes
  //     SerialiserDouble, 4 bytes SerialiserSingle; Unicode string:
  //     SerialiserString; others (2-byte characters included): none.
  static TSerialiseur_ GetSerialiseur(const TTypeInfo* AInfo, int32_t ATaille);
};

}  // namespace ql
