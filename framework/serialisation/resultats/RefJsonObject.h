// References to JSON objects and their conversions from and to UTF-8 bytes
// and text.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/resultats/I_RefJsonObject.h"

namespace ql {

// Holds a JSON object, freed with the reference when owned. Freed at its
// last reference.
class TRefJsonObject : public TImplemente<TObjetInterfacable, IRefJsonObject> {
  QL_CLASSE(TRefJsonObject, TObjetInterfacable)

 public:
  // AJsonObject must be a JSON object, not nil.
  TRefJsonObject(TValeurJson* AJsonObject, bool APossede);

  TValeurJson* GetJsonObject() override { return FJsonObject; }

 protected:
  ~TRefJsonObject() override;

 private:
  TValeurJson* FJsonObject;
  bool FPossede;
};

// A new reference to AJsonObject, which it frees when APossede. A nil
// object gives a new empty object, owned. A value that is not a JSON object
// raises EInvalidCast (freed first when it was handed over).
IPtr<IRefJsonObject> CreerRefJsonObject(TValeurJson* AJsonObject, bool APossede);

// Levels of nesting (the outer object counts one) that a JSON text read from
// outside data may have; a deeper one counts as not parsing: writing it back
// recurses once per level.
inline constexpr int kProfondeurMaxRefJson = 32;

// Nil for no bytes. Otherwise the bytes as UTF-8 JSON: a JSON object is held
// and owned; data that does not parse (or nests deeper than
// kProfondeurMaxRefJson) gives a new empty object; a JSON value that is not
// an object raises EInvalidCast.
IPtr<IRefJsonObject> RefJsonObjectDepuisOctets(const std::vector<uint8_t>& AOctets);
// The text in UTF-8, then as RefJsonObjectDepuisOctets.
IPtr<IRefJsonObject> RefJsonObjectDepuisChaine(StringView ATexte);

// The object's JSON text as UTF-8 bytes; empty for nil.
std::vector<uint8_t> RefJsonObjectEnOctets(const IPtr<IRefJsonObject>& ARef);
// The object's JSON text; empty for nil.
String RefJsonObjectEnChaine(const IPtr<IRefJsonObject>& ARef);

}  // namespace ql
