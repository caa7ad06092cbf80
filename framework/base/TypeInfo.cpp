/*
 * Supplies the type descriptions of the built-in types, and the helpers that read, write and name
 * ordinal values through such descriptions. TypeInfo<T>() passes a null T pointer that merely
 * selects a QlTypeInfo overload and is not read. Each overload builds its description once, on the
 * first call, in a function-local static, so the returned pointer stays valid and initialisation
 * is thread-safe.
 */
#include "framework/base/TypeInfo.h"

#include <cstring>
#include <limits>

#include "framework/base/AccesNonAligne.h"

namespace ql {

namespace {

// Indexed by the numeric value of TTypeKind, so both lists must keep the same order: tkRecord is
// 14 and its name sits at index 14.
constexpr std::string_view kNomsKinds[] = {
    "tkUnknown", "tkInteger", "tkChar",    "tkEnumeration", "tkFloat",   "tkString",  "tkSet",   "tkClass",
    "tkMethod",  "tkWChar",   "tkLString", "tkWString",     "tkVariant", "tkArray",   "tkRecord", "tkInterface",
    "tkInt64",   "tkDynArray", "tkUString", "tkClassRef",   "tkPointer", "tkProcedure", "tkMRecord",
};

// Fields not set here keep their defaults. ANom is kept as a pointer, not copied, so it must
// outlive the description; the callers here pass literals.
TTypeInfo Ordinal(TTypeKind AKind, const char* ANom, TOrdType AOrdType, int64_t AMin, int64_t AMax) {
  TTypeInfo i;
  i.Kind = AKind;
  i.Name = ANom;
  i.OrdType = AOrdType;
  i.MinValue = AMin;
  i.MaxValue = AMax;
  return i;
}

// The bounds come from T but the storage from AOrdType, and nothing checks that the two agree.
template <class T>
TTypeInfo Entier(const char* ANom, TOrdType AOrdType) {
  return Ordinal(TTypeKind::tkInteger, ANom, AOrdType, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}

// The cast keeps the low bytes, so 300 written as uint8_t stores 44. Copying with memcpy lets the
// address be unaligned.
template <class T>
void EcrireA(void* AAdresse, int64_t AValeur) {
  const T valeur = static_cast<T>(AValeur);
  std::memcpy(AAdresse, &valeur, sizeof(T));
}

char MinusculeAscii(char16_t c) { return static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c); }

}  // namespace

// The storage type decides the sign: a byte 0xFF gives -1 as otSByte and 255 as otUByte.
int64_t LireOrdinal(const void* AAdresse, TOrdType AOrdType) {
  switch (AOrdType) {
    case TOrdType::otSByte: return LireNonAligne<int8_t>(AAdresse);
    case TOrdType::otUByte: return LireNonAligne<uint8_t>(AAdresse);
    case TOrdType::otSWord: return LireNonAligne<int16_t>(AAdresse);
    case TOrdType::otUWord: return LireNonAligne<uint16_t>(AAdresse);
    case TOrdType::otSLong: return LireNonAligne<int32_t>(AAdresse);
    case TOrdType::otULong: return LireNonAligne<uint32_t>(AAdresse);
  }
  // Reached only for a value that is none of the enumerators.
  return 0;
}

void EcrireOrdinal(void* AAdresse, TOrdType AOrdType, int64_t AValeur) {
  switch (AOrdType) {
    case TOrdType::otSByte: EcrireA<int8_t>(AAdresse, AValeur); break;
    case TOrdType::otUByte: EcrireA<uint8_t>(AAdresse, AValeur); break;
    case TOrdType::otSWord: EcrireA<int16_t>(AAdresse, AValeur); break;
    case TOrdType::otUWord: EcrireA<uint16_t>(AAdresse, AValeur); break;
    case TOrdType::otSLong: EcrireA<int32_t>(AAdresse, AValeur); break;
    case TOrdType::otULong: EcrireA<uint32_t>(AAdresse, AValeur); break;
  }
}

String NomTypeKind(TTypeKind AKind) {
  const auto indice = static_cast<size_t>(AKind);
  // A kind past the table gives an empty string instead of reading beyond it.
  return indice < std::size(kNomsKinds) ? Latin1VersString(kNomsKinds[indice]) : String();
}

String TTypeInfo::NomValeur(int64_t AOrdinal) const {
  // The size test also covers ordinals that have bounds but no names, such as Byte. For Boolean, 1
  // gives "True" and 2 fails the bounds test.
  if (AOrdinal < MinValue || AOrdinal > MaxValue || static_cast<size_t>(AOrdinal - MinValue) >= Noms.size()) return {};
  return Latin1VersString(Noms[static_cast<size_t>(AOrdinal - MinValue)]);
}

// The first matching name wins, and its position plus MinValue is the ordinal: "true" gives 1 for
// Boolean. AOrdinal is left untouched when nothing matches.
bool TTypeInfo::OrdinalDeNom(StringView ANom, int64_t& AOrdinal) const {
  for (size_t k = 0; k < Noms.size(); ++k) {
    const std::string_view nom = Noms[k];
    // Equal lengths are what keep ANom[c] in range in the loop below.
    if (nom.size() != ANom.size()) continue;
    bool egal = true;
    for (size_t c = 0; egal && c < nom.size(); ++c) egal = MinusculeAscii(static_cast<unsigned char>(nom[c])) == MinusculeAscii(ANom[c]);
    if (egal) {
      AOrdinal = MinValue + static_cast<int64_t>(k);
      return true;
    }
  }
  return false;
}

// Three names give the bounds 0..2, stored on one byte. The span refers to the caller's array,
// which must live as long as the description.
TTypeInfo CreerTypeInfoEnumeration(const char* ANom, std::span<const std::string_view> ANoms) {
  TTypeInfo i = Ordinal(TTypeKind::tkEnumeration, ANom, TOrdType::otUByte, 0, static_cast<int64_t>(ANoms.size()) - 1);
  i.Noms = ANoms;
  return i;
}

const TTypeInfo* QlTypeInfo(const int8_t*) {
  static const TTypeInfo i = Entier<int8_t>("ShortInt", TOrdType::otSByte);
  return &i;
}
const TTypeInfo* QlTypeInfo(const uint8_t*) {
  static const TTypeInfo i = Entier<uint8_t>("Byte", TOrdType::otUByte);
  return &i;
}
const TTypeInfo* QlTypeInfo(const int16_t*) {
  static const TTypeInfo i = Entier<int16_t>("SmallInt", TOrdType::otSWord);
  return &i;
}
const TTypeInfo* QlTypeInfo(const uint16_t*) {
  static const TTypeInfo i = Entier<uint16_t>("Word", TOrdType::otUWord);
  return &i;
}
const TTypeInfo* QlTypeInfo(const int32_t*) {
  static const TTypeInfo i = Entier<int32_t>("Integer", TOrdType::otSLong);
  return &i;
}
const TTypeInfo* QlTypeInfo(const uint32_t*) {
  static const TTypeInfo i = Entier<uint32_t>("Cardinal", TOrdType::otULong);
  return &i;
}
const TTypeInfo* QlTypeInfo(const int64_t*) {
  // TOrdType has no 8-byte member, so otSLong does not give the width here; code handling such
  // values must go by tkInt64.
  static const TTypeInfo i = Ordinal(TTypeKind::tkInt64, "Int64", TOrdType::otSLong,
                                     std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
  return &i;
}
// With these bounds a signed range test rejects every value; -1 has the same bits as 2^64 - 1.
const TTypeInfo* QlTypeInfo(const uint64_t*) {
  // The class library keeps the bounds of UInt64 as signed numbers: 0 and -1.
  static const TTypeInfo i = Ordinal(TTypeKind::tkInt64, "UInt64", TOrdType::otSLong, 0, -1);
  return &i;
}
// MinValue and MaxValue stay 0 for floating types and are not bounds; FloatType tells the formats
// apart.
const TTypeInfo* QlTypeInfo(const float*) {
  static const TTypeInfo i = [] {
    TTypeInfo t;
    t.Kind = TTypeKind::tkFloat;
    t.Name = "Single";
    t.FloatType = TFloatType::ftSingle;
    return t;
  }();
  return &i;
}
const TTypeInfo* QlTypeInfo(const double*) {
  static const TTypeInfo i = [] {
    TTypeInfo t;
    t.Kind = TTypeKind::tkFloat;
    t.Name = "Double";
    t.FloatType = TFloatType::ftDouble;
    return t;
  }();
  return &i;
}
const TTypeInfo* QlTypeInfo(const bool*) {
  // Static because the description keeps a span over this array after the call returns.
  static constexpr std::string_view noms[] = {"False", "True"};
  static const TTypeInfo i = CreerTypeInfoEnumeration("Boolean", noms);
  return &i;
}
const TTypeInfo* QlTypeInfo(const char16_t*) {
  static const TTypeInfo i = Ordinal(TTypeKind::tkWChar, "Char", TOrdType::otUWord, 0, 0xFFFF);
  return &i;
}
const TTypeInfo* QlTypeInfo(const String*) {
  static const TTypeInfo i = [] {
    TTypeInfo t;
    t.Kind = TTypeKind::tkUString;
    t.Name = "string";
    return t;
  }();
  return &i;
}
// The Guid field stays at its default: it belongs to tkInterface, not to a value of type TGUID.
const TTypeInfo* QlTypeInfo(const TGUID*) {
  static const TTypeInfo i = [] {
    TTypeInfo t;
    t.Kind = TTypeKind::tkRecord;
    t.Name = "TGUID";
    return t;
  }();
  return &i;
}
// Describes a variable that holds a class reference, so the Classe field, meant for tkClass, stays
// nil.
const TTypeInfo* QlTypeInfo(const TClasse*) {
  static const TTypeInfo i = [] {
    TTypeInfo t;
    t.Kind = TTypeKind::tkClassRef;
    t.Name = "TClass";
    return t;
  }();
  return &i;
}

}  // namespace ql
