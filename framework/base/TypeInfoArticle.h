// Records and static arrays in the run-time type information.
//
// A record that generic code walks field by field (field descriptions,
// record parameters of remote calls, stored layouts) declares its fields
// once, in order, right after its definition:
//
//   struct TPoint { int32_t X; int32_t Y; };
//   QL_ARTICLE(TPoint, X, Y)
//
//   struct TFiche {
//     int32_t Numero;
//     String Nom;
//     TPoint Position;                                    // a nested record
//     TTableauStatique<int32_t, 3> Tab;                   // array[0..2] of Integer
//     TTableauIndexe<TypeCouleur, int32_t, tcBleu> Nb;    // array[TypeCouleur] of Integer
//     std::vector<uint8_t> Octets;                        // a dynamic array
//   };
//   QL_ARTICLE(TFiche, Numero, Nom, Position, Tab, Nb, Octets)
//
// TypeInfo<TFiche>() is then a tkRecord whose DonneesArticle lists the
// fields with their offsets (offsetof, at compile time), sizes and types;
// ChampsArticle<TFiche> lists them at compile time, each with its name and
// its member, for code that pairs the fields of two records by name
// (data/netbase/NetXiParNom.h).
// Fields whose type has no type information are listed with none (a field
// std::vector<T> needs T's). Static arrays are TTableauStatique (one
// dimension counting positions from 0) and TTableauIndexe (one dimension over
// the first values of an enumeration), both tkArray.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "framework/base/TypeInfo.h"

namespace ql {

// The type information of T, or nil when T has none.
template <class T>
const TTypeInfo* TypeInfoSiDeclaree() {
  if constexpr (requires { QlTypeInfo(static_cast<const T*>(nullptr)); })
    return QlTypeInfo(static_cast<const T*>(nullptr));
  else
    return nullptr;
}

// One declared field. The type information is reached through a function so
// that a record may hold a dynamic array of itself.
struct TDeclarationChamp {
  std::string_view Nom;
  int32_t Offset = 0;
  uint32_t Taille = 0;
  const TTypeInfo* (*FonctionTypeInfo)() = nullptr;

  const TTypeInfo* TypeInfo() const { return FonctionTypeInfo(); }
};

// The type data of a declared record.
struct TDonneesArticle {
  uint32_t Taille = 0;
  std::span<const TDeclarationChamp> Champs;  // in declaration order
};

// The type data of a static array.
struct TDonneesTableauStatique {
  uint32_t Taille = 0;          // of the whole array
  uint32_t TailleElement = 0;
  int64_t NombreElements = 0;   // over every dimension
  const TTypeInfo* TypeElement = nullptr;  // nil when the elements have no type information
  std::span<const TTypeInfo* const> Dimensions;  // the index type of each dimension
};

// The record data of a type information; nil for any type that is not a
// record declared with QL_ARTICLE (TGUID, for one, lists no fields).
const TDonneesArticle* DonneesArticle(const TTypeInfo* ATypeInfo);
// The static-array data of a type information; nil for any other type.
const TDonneesTableauStatique* DonneesTableauStatique(const TTypeInfo* ATypeInfo);

// The offsets of the Boolean fields of the record ARecord, nested records
// and static arrays included, in declaration order (none for a type that is
// not a declared record).
std::vector<uint32_t> BooleensArticle(const TTypeInfo* ARecord);
// Whether each Boolean at those offsets of the record at AValeur holds 0 or
// 1: a record filled from outside bytes (a file, a peer) may hold any byte
// where a Boolean lies, which no code may read as a bool before this check.
// (An enumeration holds any value of its byte without harm: its conversion
// judges it.)
bool BooleensValides(std::span<const uint32_t> ABooleens, const void* AValeur);

// Builds the type information of a declared record (QL_ARTICLE does).
const TTypeInfo* DeclarerArticle(const char* ANom, uint32_t ATaille, std::span<const TDeclarationChamp> AChamps);
// Builds the type information of a static array (the array types do).
const TTypeInfo* DeclarerTableauStatique(const char* ANom, uint32_t ATailleElement, const TTypeInfo* ATypeElement,
                                         std::span<const TTypeInfo* const> ADimensions);
// A dimension counting ANombre positions from 0 (an Integer subrange).
const TTypeInfo* CreerDimensionPositions(int64_t ANombre);
// A dimension over the first ANombre values of the enumeration AEnumeration.
const TTypeInfo* CreerDimensionEnumeration(const TTypeInfo* AEnumeration, int64_t ANombre);

// A static array of N elements, positions counted from 0: array[0..N-1] of
// T. A std::array that carries type information (a plain C array or
// std::array field has none: the run time cannot find its declaration).
template <class T, size_t N>
struct TTableauStatique : std::array<T, N> {};

// A static array indexed by an enumeration from its first value to ADernier:
// array[Low(E)..ADernier] of T. Indexed by E (or by position).
template <class E, class T, E ADernier>
struct TTableauIndexe : std::array<T, static_cast<size_t>(ADernier) + 1> {
  using TBase = std::array<T, static_cast<size_t>(ADernier) + 1>;
  using TBase::operator[];
  T& operator[](E AIndice) { return TBase::operator[](static_cast<size_t>(AIndice)); }
  const T& operator[](E AIndice) const { return TBase::operator[](static_cast<size_t>(AIndice)); }
};

namespace detail {
template <class T, size_t N>
const TTypeInfo* TypeInfoTableauStatique(const TTypeInfo* ADimension) {
  static_assert(sizeof(std::array<T, N>) == sizeof(T) * N, "the positions of a static array follow each other");
  const TTypeInfo* const dimensions[] = {ADimension};
  return DeclarerTableauStatique("array", sizeof(T), TypeInfoSiDeclaree<T>(), dimensions);
}
}  // namespace detail

// The name of a declared field as a template argument.
template <size_t N>
struct TNomChampArticle {
  char Texte[N] = {};
  constexpr TNomChampArticle(const char (&ANom)[N]) {  // NOLINT: implicit, from the field's name
    for (size_t i = 0; i < N; ++i) Texte[i] = ANom[i];
  }
  constexpr std::string_view Vue() const { return {Texte, N - 1}; }
};

// One declared field at compile time: its name and its member (a pointer to
// member of the record or of a base holding it).
template <TNomChampArticle ANom, auto AMembre>
struct TChampArticle {
  static constexpr std::string_view Nom = ANom.Vue();
  static constexpr auto Membre = AMembre;
};

// The declared fields of TArticle, in declaration order: a list of
// TChampArticle.
template <class TArticle, class... TChamps>
struct TChampsArticle {};

// The declared fields of a record declared with QL_ARTICLE.
template <class T>
using ChampsArticle = decltype(QlChampsArticle(static_cast<const T*>(nullptr)));

template <class T, size_t N>
const TTypeInfo* QlTypeInfo(const TTableauStatique<T, N>*) {
  static const TTypeInfo* const info =
      detail::TypeInfoTableauStatique<T, N>(CreerDimensionPositions(static_cast<int64_t>(N)));
  return info;
}

template <class E, class T, E ADernier>
const TTypeInfo* QlTypeInfo(const TTableauIndexe<E, T, ADernier>*) {
  constexpr size_t nombre = static_cast<size_t>(ADernier) + 1;
  static const TTypeInfo* const info = detail::TypeInfoTableauStatique<T, nombre>(
      CreerDimensionEnumeration(TypeInfo<E>(), static_cast<int64_t>(nombre)));
  return info;
}

}  // namespace ql

// ---- QL_ARTICLE(Record, Field1, Field2, ...) ----

// Calls AMacro on each further argument (up to 256 of them). Each step is a
// macro of its own, so that the preprocessor scans each argument a fixed
// number of times: a recursion through repeated rescans would scan the whole
// expansion again at each of its hundreds of rescans, in every unit that
// includes a declaration (records, invocable services, their rights).
#define QL_POUR_CHAQUE(AMacro, ...) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_1(AMacro, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_1(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_2(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_2(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_3(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_3(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_4(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_4(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_5(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_5(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_6(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_6(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_7(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_7(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_8(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_8(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_9(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_9(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_10(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_10(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_11(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_11(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_12(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_12(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_13(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_13(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_14(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_14(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_15(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_15(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_16(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_16(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_17(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_17(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_18(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_18(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_19(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_19(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_20(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_20(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_21(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_21(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_22(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_22(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_23(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_23(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_24(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_24(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_25(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_25(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_26(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_26(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_27(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_27(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_28(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_28(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_29(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_29(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_30(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_30(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_31(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_31(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_32(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_32(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_33(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_33(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_34(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_34(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_35(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_35(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_36(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_36(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_37(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_37(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_38(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_38(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_39(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_39(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_40(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_40(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_41(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_41(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_42(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_42(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_43(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_43(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_44(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_44(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_45(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_45(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_46(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_46(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_47(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_47(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_48(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_48(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_49(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_49(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_50(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_50(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_51(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_51(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_52(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_52(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_53(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_53(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_54(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_54(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_55(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_55(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_56(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_56(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_57(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_57(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_58(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_58(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_59(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_59(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_60(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_60(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_61(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_61(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_62(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_62(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_63(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_63(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_64(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_64(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_65(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_65(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_66(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_66(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_67(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_67(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_68(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_68(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_69(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_69(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_70(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_70(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_71(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_71(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_72(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_72(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_73(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_73(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_74(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_74(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_75(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_75(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_76(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_76(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_77(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_77(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_78(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_78(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_79(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_79(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_80(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_80(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_81(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_81(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_82(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_82(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_83(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_83(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_84(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_84(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_85(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_85(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_86(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_86(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_87(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_87(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_88(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_88(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_89(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_89(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_90(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_90(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_91(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_91(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_92(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_92(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_93(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_93(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_94(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_94(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_95(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_95(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_96(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_96(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_97(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_97(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_98(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_98(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_99(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_99(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_100(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_100(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_101(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_101(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_102(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_102(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_103(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_103(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_104(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_104(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_105(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_105(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_106(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_106(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_107(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_107(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_108(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_108(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_109(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_109(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_110(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_110(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_111(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_111(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_112(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_112(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_113(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_113(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_114(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_114(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_115(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_115(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_116(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_116(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_117(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_117(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_118(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_118(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_119(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_119(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_120(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_120(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_121(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_121(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_122(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_122(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_123(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_123(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_124(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_124(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_125(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_125(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_126(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_126(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_127(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_127(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_128(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_128(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_129(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_129(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_130(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_130(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_131(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_131(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_132(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_132(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_133(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_133(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_134(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_134(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_135(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_135(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_136(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_136(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_137(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_137(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_138(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_138(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_139(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_139(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_140(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_140(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_141(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_141(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_142(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_142(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_143(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_143(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_144(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_144(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_145(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_145(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_146(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_146(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_147(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_147(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_148(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_148(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_149(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_149(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_150(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_150(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_151(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_151(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_152(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_152(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_153(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_153(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_154(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_154(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_155(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_155(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_156(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_156(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_157(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_157(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_158(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_158(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_159(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_159(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_160(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_160(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_161(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_161(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_162(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_162(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_163(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_163(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_164(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_164(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_165(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_165(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_166(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_166(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_167(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_167(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_168(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_168(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_169(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_169(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_170(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_170(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_171(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_171(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_172(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_172(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_173(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_173(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_174(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_174(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_175(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_175(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_176(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_176(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_177(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_177(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_178(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_178(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_179(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_179(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_180(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_180(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_181(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_181(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_182(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_182(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_183(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_183(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_184(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_184(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_185(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_185(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_186(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_186(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_187(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_187(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_188(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_188(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_189(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_189(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_190(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_190(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_191(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_191(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_192(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_192(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_193(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_193(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_194(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_194(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_195(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_195(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_196(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_196(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_197(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_197(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_198(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_198(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_199(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_199(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_200(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_200(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_201(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_201(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_202(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_202(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_203(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_203(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_204(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_204(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_205(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_205(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_206(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_206(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_207(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_207(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_208(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_208(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_209(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_209(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_210(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_210(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_211(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_211(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_212(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_212(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_213(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_213(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_214(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_214(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_215(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_215(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_216(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_216(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_217(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_217(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_218(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_218(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_219(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_219(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_220(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_220(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_221(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_221(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_222(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_222(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_223(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_223(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_224(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_224(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_225(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_225(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_226(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_226(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_227(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_227(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_228(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_228(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_229(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_229(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_230(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_230(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_231(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_231(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_232(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_232(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_233(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_233(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_234(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_234(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_235(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_235(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_236(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_236(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_237(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_237(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_238(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_238(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_239(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_239(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_240(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_240(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_241(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_241(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_242(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_242(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_243(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_243(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_244(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_244(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_245(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_245(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_246(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_246(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_247(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_247(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_248(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_248(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_249(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_249(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_250(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_250(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_251(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_251(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_252(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_252(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_253(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_253(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_254(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_254(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_255(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_255(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_256(M, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_256(M, A, ...) M(A) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_TROP_D_ARGUMENTS)

// One field of the record being declared (QlArticleDeclare_ inside
// QL_ARTICLE): a name, or (name, function answering its type information).
#define QL_DETAIL_CHAMP_ARTICLE(AChamp) \
  QL_DETAIL_CONCATENER(QL_DETAIL_CHAMP_ARTICLE_, QL_DETAIL_EST_PARENTHESE(AChamp))(AChamp)
#define QL_DETAIL_CHAMP_ARTICLE_0(AChamp) \
  QL_DETAIL_CHAMP(AChamp, &::ql::TypeInfoSiDeclaree<decltype(QlArticleDeclare_::AChamp)>)
#define QL_DETAIL_CHAMP_ARTICLE_1(AChampType) QL_DETAIL_CHAMP AChampType
#define QL_DETAIL_CHAMP(AChamp, AFonctionTypeInfo)                                             \
  ::ql::TDeclarationChamp{#AChamp, static_cast<int32_t>(offsetof(QlArticleDeclare_, AChamp)), \
                          static_cast<uint32_t>(sizeof(QlArticleDeclare_::AChamp)), AFonctionTypeInfo},

// The same field at compile time: its name and its member.
#define QL_DETAIL_MEMBRE_ARTICLE(AChamp) \
  QL_DETAIL_CONCATENER(QL_DETAIL_MEMBRE_ARTICLE_, QL_DETAIL_EST_PARENTHESE(AChamp))(AChamp)
#define QL_DETAIL_MEMBRE_ARTICLE_0(AChamp) , ::ql::TChampArticle<#AChamp, &QlArticleDeclare_::AChamp>
#define QL_DETAIL_MEMBRE_ARTICLE_1(AChampType) QL_DETAIL_MEMBRE_ARTICLE_NOMME(QL_DETAIL_PREMIER AChampType)
#define QL_DETAIL_MEMBRE_ARTICLE_NOMME(AChamp) QL_DETAIL_MEMBRE_ARTICLE_0(AChamp)
#define QL_DETAIL_PREMIER(A, ...) A

#define QL_DETAIL_CONCATENER(A, B) QL_DETAIL_CONCATENER_(A, B)
#define QL_DETAIL_CONCATENER_(A, B) A##B
// 1 when the argument is in parentheses, else 0.
#define QL_DETAIL_EST_PARENTHESE(X) QL_DETAIL_DEUXIEME_DE(QL_DETAIL_SONDE_PARENTHESE X, 0, )
#define QL_DETAIL_SONDE_PARENTHESE(...) ~, 1
#define QL_DETAIL_DEUXIEME_DE(...) QL_DETAIL_DEUXIEME(__VA_ARGS__)
#define QL_DETAIL_DEUXIEME(A, B, ...) B
#define QL_DETAIL_SANS_PARENTHESES(...) __VA_ARGS__

// Both are function templates over the record (QlArticleDeclare_, whose
// only value is the record), so that a unit that includes the declaration
// without reading the record's type information neither builds the field
// table nor names each field's member in a type: the unit that calls
// TypeInfo<T>() or ChampsArticle<T> instantiates them.
#define QL_DETAIL_ARTICLE(AArticle, AApresCreation, ...)                                                   \
  template <class QlArticleDeclare_ = AArticle>                                                            \
  const ::ql::TTypeInfo* QlTypeInfo(const AArticle*) {                                                     \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")                \
    static constexpr ::ql::TDeclarationChamp champs[] = {QL_POUR_CHAQUE(QL_DETAIL_CHAMP_ARTICLE, __VA_ARGS__)}; \
    _Pragma("GCC diagnostic pop")                                                                          \
    static const ::ql::TTypeInfo* const info = AApresCreation(                                             \
        ::ql::DeclarerArticle(#AArticle, static_cast<uint32_t>(sizeof(QlArticleDeclare_)), champs));        \
    return info;                                                                                           \
  }                                                                                                        \
  /* The fields at compile time (ChampsArticle): only its type is used. */                                \
  template <class QlArticleDeclare_ = AArticle>                                                            \
  auto QlChampsArticle(const AArticle*) {                                                                  \
    return ::ql::TChampsArticle<QlArticleDeclare_ QL_POUR_CHAQUE(QL_DETAIL_MEMBRE_ARTICLE, __VA_ARGS__)>{}; \
  }

// Declares the ordered fields of a record. At namespace scope, in the
// record's namespace (after the enclosing class for a nested record). A
// field whose C++ type does not tell its run-time type is given with the
// function answering it: (Date, ::ql::TypeInfoDateTime). Records whose
// layout is not standard still get their offsets from the compiler.
#define QL_ARTICLE(AArticle, ...) \
  QL_DETAIL_ARTICLE(AArticle, [](const ::ql::TTypeInfo* AInfo) { return AInfo; }, __VA_ARGS__)

// The same, with attributes of the record type (AttributsRTTI.h), in
// parentheses: QL_ARTICLE_ATTRIBUTS(TPoint, (DefaultStringRepr(&repr)), X, Y).
#define QL_ARTICLE_ATTRIBUTS(AArticle, AAttributs, ...)                                                   \
  QL_DETAIL_ARTICLE(                                                                                       \
      AArticle,                                                                                            \
      [](const ::ql::TTypeInfo* AInfo) {                                                                   \
        return ::ql::TContexteRtti::DeclarerAttributs(AInfo, QL_DETAIL_SANS_PARENTHESES AAttributs);       \
      },                                                                                                   \
      __VA_ARGS__)
