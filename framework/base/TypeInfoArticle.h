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

// Calls AMacro on each further argument (up to 256 of them).
#define QL_POUR_CHAQUE(AMacro, ...) \
  __VA_OPT__(QL_DETAIL_DEVELOPPER4(QL_DETAIL_POUR_CHAQUE_AIDE(AMacro, __VA_ARGS__)))
#define QL_DETAIL_POUR_CHAQUE_AIDE(AMacro, APremier, ...) \
  AMacro(APremier) __VA_OPT__(QL_DETAIL_POUR_CHAQUE_ENCORE QL_DETAIL_PARENTHESES(AMacro, __VA_ARGS__))
#define QL_DETAIL_POUR_CHAQUE_ENCORE() QL_DETAIL_POUR_CHAQUE_AIDE
#define QL_DETAIL_PARENTHESES ()
#define QL_DETAIL_DEVELOPPER4(...) \
  QL_DETAIL_DEVELOPPER3(QL_DETAIL_DEVELOPPER3(QL_DETAIL_DEVELOPPER3(QL_DETAIL_DEVELOPPER3(__VA_ARGS__))))
#define QL_DETAIL_DEVELOPPER3(...) \
  QL_DETAIL_DEVELOPPER2(QL_DETAIL_DEVELOPPER2(QL_DETAIL_DEVELOPPER2(QL_DETAIL_DEVELOPPER2(__VA_ARGS__))))
#define QL_DETAIL_DEVELOPPER2(...) \
  QL_DETAIL_DEVELOPPER1(QL_DETAIL_DEVELOPPER1(QL_DETAIL_DEVELOPPER1(QL_DETAIL_DEVELOPPER1(__VA_ARGS__))))
#define QL_DETAIL_DEVELOPPER1(...) \
  QL_DETAIL_DEVELOPPER0(QL_DETAIL_DEVELOPPER0(QL_DETAIL_DEVELOPPER0(QL_DETAIL_DEVELOPPER0(__VA_ARGS__))))
#define QL_DETAIL_DEVELOPPER0(...) __VA_ARGS__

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

#define QL_DETAIL_ARTICLE(AArticle, AApresCreation, ...)                                                   \
  inline const ::ql::TTypeInfo* QlTypeInfo(const AArticle*) {                                             \
    using QlArticleDeclare_ = AArticle;                                                                    \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")                \
    static constexpr ::ql::TDeclarationChamp champs[] = {QL_POUR_CHAQUE(QL_DETAIL_CHAMP_ARTICLE, __VA_ARGS__)}; \
    _Pragma("GCC diagnostic pop")                                                                          \
    static const ::ql::TTypeInfo* const info =                                                              \
        AApresCreation(::ql::DeclarerArticle(#AArticle, static_cast<uint32_t>(sizeof(AArticle)), champs));  \
    return info;                                                                                           \
  }                                                                                                        \
  /* The fields at compile time (ChampsArticle): only its type is used. */                                \
  inline auto QlChampsArticle(const AArticle*) {                                                          \
    using QlArticleDeclare_ = AArticle;                                                                    \
    return ::ql::TChampsArticle<AArticle QL_POUR_CHAQUE(QL_DETAIL_MEMBRE_ARTICLE, __VA_ARGS__)>{};          \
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
