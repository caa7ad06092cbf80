// TValue: a value of any described type, held with its type information, as
// the class library's generic value holder. It is made from the bytes at an
// address and keeps its own copy (texts, elements of arrays, fields of
// declared records), so it outlives the memory it was read from.
//
//   TValue v = TValue::Make(&fiche.Numero, TypeInfo<int32_t>());
//   v.AsOrdinal() == fiche.Numero; v.ToString() == u"12"
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"

namespace ql {

class TValue {
 public:
  // The empty value (no type).
  TValue() = default;

  // The value of type ATypeInfo stored at AAdresse; empty for no type
  // information. Records are read field by field when declared
  // (TypeInfoArticle.h), static arrays position by position.
  static TValue Make(const void* AAdresse, const TTypeInfo* ATypeInfo);

  const TTypeInfo* TypeInfo() const { return FTypeInfo; }
  // The kind of the type; tkUnknown for the empty value.
  TTypeKind Kind() const { return FTypeInfo ? FTypeInfo->Kind : TTypeKind::tkUnknown; }
  bool IsEmpty() const { return FTypeInfo == nullptr; }

  // Integers, characters and enumerations.
  bool IsOrdinal() const;
  // The ordinal value; raises EInvalidCast for another kind.
  int64_t AsOrdinal() const;
  bool TryAsOrdinal(int64_t& AOrdinal) const;
  // Floating-point and ordinal values as a double; raises EInvalidCast
  // otherwise.
  double AsExtended() const;
  // The text of a string or character value; raises EInvalidCast otherwise.
  String AsString() const;

  // Static and dynamic arrays.
  bool IsArray() const;
  int64_t GetArrayLength() const;
  // Raises EArgumentOutOfRangeException outside 0..length-1.
  const TValue& GetArrayElement(int64_t AIndice) const;
  // The field values of a declared record, in declaration order (none for
  // another kind).
  const std::vector<TValue>& Champs() const;

  // The value as text, as the class library shows values: numbers in
  // decimal, enumerations by name, sets as "[a,b]", strings as they are,
  // "(record)", "(array)", "(dynamic array)", "(empty)".
  String ToString() const;

 private:
  const TTypeInfo* FTypeInfo = nullptr;
  // int64_t: ordinal kinds (the bit pattern for UInt64); double: floats;
  // String: strings; elements of arrays, fields of records; bytes of sets;
  // TGUID; an object or class reference.
  std::variant<std::monostate, int64_t, double, String, std::vector<TValue>, std::vector<uint8_t>, TGUID,
               const void*>
      FDonnees;
};

}  // namespace ql
