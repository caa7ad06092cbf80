// The process-wide registry of comparers: for any type, by its type
// information and the size of its values, the untyped comparer that generic
// code (field descriptions, list columns, sorted searches) compares its
// values with.
#pragma once

#include <cstdint>

#include "framework/base/TypeInfo.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/serialisation/AttributsRTTI.h"

namespace ql {

class TInfosGlobalesComparateurs : public TClasseNonInstanciable {
 public:
  // The comparer of the type: the one kept for it, else the comparer its
  // DefaultComparer attribute names, else the rule of its kind; nil when
  // there is none (absent type information included). Each type's answer is
  // kept once given, an absent answer too; any thread may ask.
  //
  // Rules by kind, ATaille being the size of a value:
  //   integer: 4 bytes ComparerInteger (signed); 2 bytes ComparerWord and
  //     1 byte ComparerByte (both unsigned, whatever the type's sign);
  //   1-byte character: ComparerAnsiChar; enumeration: 1 byte ComparerByte,
  //     2 bytes ComparerWord; float: 8 bytes ComparerDouble, 4 bytes
  //     ComparerSingle; set: 1 byte ComparerByte, 2, 4 to 9 bytes the set
  //     routine of that size, else a TComparateurEnsemble of that size;
  //   class: ComparerTObject; Unicode string: ComparerTexte; others: none.
  static IPtr<IComparateurNonType> GetComparateur(const TTypeInfo* AInfo, int32_t ATaille);
};

}  // namespace ql
