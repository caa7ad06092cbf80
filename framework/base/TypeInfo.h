// Run-time type information of values: what the formatters need to write a
// value "by its kind" from its address. C++ keeps none, so each type gets one
// declaration: the built-in ones here, enumerations with QL_ENUMERATION,
// sets as TSetOf<E>, dynamic arrays as std::vector<T>.
//
//   QL_ENUMERATION(TypeGenreRollback, grInsertion, grSuppression)
//   TypeInfo<TypeGenreRollback>()->Noms[1] == "grSuppression"
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/base/GUID.h"

namespace ql {

// Kinds, named and ordered as the class library's (their names appear in
// messages: "tkRecord").
enum class TTypeKind : uint8_t {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
  tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray,
  tkUString, tkClassRef, tkPointer, tkProcedure, tkMRecord,
};
String NomTypeKind(TTypeKind AKind);

// Ordinal storage of integers, characters and enumerations.
enum class TOrdType : uint8_t { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum class TFloatType : uint8_t { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

// Width in bytes of an ordinal storage.
constexpr int TailleOrdType(TOrdType AOrdType) {
  return AOrdType <= TOrdType::otUByte ? 1 : AOrdType <= TOrdType::otUWord ? 2 : 4;
}

// The ordinal stored at an address with AOrdType's width and sign (the
// address need not be aligned).
int64_t LireOrdinal(const void* AAdresse, TOrdType AOrdType);
// Stores AValeur at an address with AOrdType's width (its low bytes).
void EcrireOrdinal(void* AAdresse, TOrdType AOrdType, int64_t AValeur);

struct TTypeInfo {
  TTypeKind Kind = TTypeKind::tkUnknown;
  const char* Name = "";

  // tkInteger, tkChar, tkWChar, tkEnumeration, tkInt64: storage and bounds.
  TOrdType OrdType = TOrdType::otSLong;
  int64_t MinValue = 0;
  int64_t MaxValue = 0;
  // tkEnumeration: the names of MinValue..MaxValue, in order.
  std::span<const std::string_view> Noms;
  // tkSet: the element type; tkDynArray: the element type (nil when the
  // elements carry no type information).
  const TTypeInfo* ElementType = nullptr;
  // tkSet: storage size in bytes.
  int TailleStockage = 0;
  // tkFloat
  TFloatType FloatType = TFloatType::ftDouble;
  // tkClass
  TClasse Classe = nullptr;
  // tkInterface
  TGUID Guid{};
  // tkDynArray: element count, resizing and element address of a
  // std::vector held at an address.
  int64_t (*NombreElements)(const void* ATableau) = nullptr;
  void (*Redimensionner)(void* ATableau, int64_t ANombre) = nullptr;
  void* (*Element)(void* ATableau, int64_t AIndice) = nullptr;

  // The name of an enumeration value (empty outside the bounds).
  String NomValeur(int64_t AOrdinal) const;
  // The ordinal of a name, compared without regard to case; false when absent.
  bool OrdinalDeNom(StringView ANom, int64_t& AOrdinal) const;
};

// The declaration of a type's information, found by argument-dependent lookup
// (QlTypeInfo(T*)), so that enumerations declared inside classes work too.
const TTypeInfo* QlTypeInfo(const int8_t*);
const TTypeInfo* QlTypeInfo(const uint8_t*);
const TTypeInfo* QlTypeInfo(const int16_t*);
const TTypeInfo* QlTypeInfo(const uint16_t*);
const TTypeInfo* QlTypeInfo(const int32_t*);
const TTypeInfo* QlTypeInfo(const uint32_t*);
const TTypeInfo* QlTypeInfo(const int64_t*);
const TTypeInfo* QlTypeInfo(const uint64_t*);
const TTypeInfo* QlTypeInfo(const float*);
const TTypeInfo* QlTypeInfo(const double*);
const TTypeInfo* QlTypeInfo(const bool*);
const TTypeInfo* QlTypeInfo(const char16_t*);
const TTypeInfo* QlTypeInfo(const String*);
const TTypeInfo* QlTypeInfo(const TGUID*);
const TTypeInfo* QlTypeInfo(const TClasse*);

template <class T>
const TTypeInfo* TypeInfo();

namespace detail {
template <class T>
const TTypeInfo* TypeInfoTableau() {
  static const TTypeInfo info = [] {
    TTypeInfo i;
    i.Kind = TTypeKind::tkDynArray;
    i.Name = "TArray";
    i.ElementType = TypeInfo<T>();
    i.NombreElements = [](const void* t) { return static_cast<int64_t>(static_cast<const std::vector<T>*>(t)->size()); };
    i.Redimensionner = [](void* t, int64_t n) { static_cast<std::vector<T>*>(t)->resize(static_cast<size_t>(n)); };
    i.Element = [](void* t, int64_t k) -> void* { return &(*static_cast<std::vector<T>*>(t))[static_cast<size_t>(k)]; };
    return i;
  }();
  return &info;
}
}  // namespace detail

template <class T>
const TTypeInfo* QlTypeInfo(const std::vector<T>*) {
  return detail::TypeInfoTableau<T>();
}

template <class T>
const TTypeInfo* TypeInfo() {
  return QlTypeInfo(static_cast<const T*>(nullptr));
}

// Builds the information of an enumeration from its declared names.
TTypeInfo CreerTypeInfoEnumeration(const char* ANom, std::span<const std::string_view> ANoms);
// Splits the text of a list of enumerators ("a, b, c") into names.
template <size_t N>
constexpr std::array<std::string_view, N> DecouperNoms(std::string_view ATexte) {
  std::array<std::string_view, N> noms{};
  size_t i = 0;
  for (size_t n = 0; n < N; ++n) {
    while (i < ATexte.size() && (ATexte[i] == ' ' || ATexte[i] == ',' || ATexte[i] == '\n')) ++i;
    size_t fin = i;
    while (fin < ATexte.size() && ATexte[fin] != ',' && ATexte[fin] != ' ' && ATexte[fin] != '\n') ++fin;
    noms[n] = ATexte.substr(i, fin - i);
    i = fin;
  }
  return noms;
}
constexpr size_t CompterNoms(std::string_view ATexte) {
  size_t n = 1;
  for (char c : ATexte) n += (c == ',');
  return n;
}

// True when no enumerator of the list is given an explicit value ("a = 2").
constexpr bool SansValeurExplicite(std::string_view ATexte) {
  return ATexte.find('=') == std::string_view::npos;
}
// True when the values listed are 0, 1, 2... in order, one for each of the
// ANombreNoms names found in their text.
template <class E, size_t N>
constexpr bool ValeursDepuisZero(const std::array<E, N>& AValeurs, size_t ANombreNoms) {
  if (N != ANombreNoms) return false;
  for (size_t k = 0; k < N; ++k) {
    if (static_cast<size_t>(AValeurs[k]) != k) return false;
  }
  return true;
}

// Declares an enumeration (values from 0, in order) with its type
// information. Usable at namespace scope; inside a class, declare the enum
// there and QL_TYPEINFO_ENUMERATION(Classe::Type, values...) after it.
//
// The type information names the values MinValue..MaxValue in order, and
// sets store them from bit 0, as the class library's enumerations with type
// information: explicit values ("a = 2") and lists that are not the
// enumeration's values 0, 1, 2... in order do not compile.
#define QL_ENUMERATION(ANom, ...)                  \
  enum ANom : uint8_t { __VA_ARGS__ };             \
  QL_TYPEINFO_ENUMERATION(ANom, __VA_ARGS__)

#define QL_TYPEINFO_ENUMERATION(ANom, ...)                                                                        \
  static_assert(::ql::SansValeurExplicite(#__VA_ARGS__),                                                          \
                "QL_ENUMERATION(" #ANom ", ...): explicit values are refused, values run from 0 in order");       \
  inline const ::ql::TTypeInfo* QlTypeInfo(const ANom*) {                                                         \
    static_assert(sizeof(ANom) == 1, "QL_TYPEINFO_ENUMERATION(" #ANom ", ...): store it on uint8_t");             \
    {                                                                                                             \
      using enum ANom;                                                                                            \
      static_assert(::ql::ValeursDepuisZero(std::to_array<ANom>({__VA_ARGS__}), ::ql::CompterNoms(#__VA_ARGS__)), \
                    "QL_TYPEINFO_ENUMERATION(" #ANom ", ...): name the values 0, 1, 2... in order, once each");   \
    }                                                                                                             \
    static constexpr auto noms = ::ql::DecouperNoms<::ql::CompterNoms(#__VA_ARGS__)>(#__VA_ARGS__);               \
    static const ::ql::TTypeInfo info = ::ql::CreerTypeInfoEnumeration(#ANom, noms);                              \
    return &info;                                                                                                 \
  }

// A set of an enumeration, stored as the class library stores it: bit
// (e mod 8) of byte (e div 8 - min div 8).
template <class E>
class TSetOf {
 public:
  static constexpr int kMin = 0;
  static int Max() { return static_cast<int>(TypeInfo<E>()->MaxValue); }

  TSetOf() = default;
  TSetOf(std::initializer_list<E> AElements) {
    for (E e : AElements) Inclure(e);
  }
  void Inclure(E e) { FOctets[static_cast<size_t>(e) / 8] |= static_cast<uint8_t>(1u << (static_cast<size_t>(e) % 8)); }
  void Exclure(E e) { FOctets[static_cast<size_t>(e) / 8] &= static_cast<uint8_t>(~(1u << (static_cast<size_t>(e) % 8))); }
  bool Contient(E e) const { return (FOctets[static_cast<size_t>(e) / 8] >> (static_cast<size_t>(e) % 8)) & 1u; }
  bool EstVide() const {
    for (uint8_t o : FOctets)
      if (o != 0) return false;
    return true;
  }
  friend bool operator==(const TSetOf&, const TSetOf&) = default;

  // 256 elements at most, as the class library's sets; the type information
  // gives the bytes that count.
  std::array<uint8_t, 32> FOctets{};
};

template <class E>
const TTypeInfo* QlTypeInfo(const TSetOf<E>*) {
  static const TTypeInfo info = [] {
    TTypeInfo i;
    i.Kind = TTypeKind::tkSet;
    i.Name = "TSetOf";
    i.ElementType = TypeInfo<E>();
    i.TailleStockage = static_cast<int>(i.ElementType->MaxValue / 8 - i.ElementType->MinValue / 8 + 1);
    return i;
  }();
  return &info;
}

}  // namespace ql
