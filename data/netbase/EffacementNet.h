// Gives a stored record (a net record declared with QL_ARTICLE) the value of
// the same layout emptied once by its serializer's release, field by field:
// a byte array or a text equal to an empty one is released in place (as a
// release leaves it), a field of raw bytes is copied, a nested declared
// record is walked the same way, and any other field is destroyed and built
// again as a copy of the emptied one. Walking the fields costs much less
// than destroying the whole record and copying the emptied one whole: most
// fields of a record emptied are empty arrays and texts, which need no call.
//
// Only a record whose declaration lists every one of its members is walked
// (the count of an aggregate's members, found when compiling, must be that
// of its declared fields): a member left out of the declaration would keep
// its value. EffacementParChampsPossible<T> tells; for the others the caller
// destroys and copies the whole record.
//
//   if constexpr (EffacementParChampsPossible<TNet>) EffacerChampsNet(net, efface);
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/base/TypeInfoArticle.h"

namespace ql {

namespace detail {

// Converts to any member type in an unevaluated aggregate initialisation.
struct TMembreQuelconque {
  template <class T>
  operator T() const;  // NOLINT: implicit, declared only
};

// The number of members an aggregate T is initialised with, found by trying
// one more initialiser each time.
template <class T, class... TInitialiseurs>
constexpr std::size_t NombreMembresAgregat() {
  if constexpr (requires { T{TInitialiseurs{}..., TMembreQuelconque{}}; })
    return NombreMembresAgregat<T, TInitialiseurs..., TMembreQuelconque>();
  else
    return sizeof...(TInitialiseurs);
}

template <class T, class... TChamps>
constexpr std::size_t NombreChampsDeclares(TChampsArticle<T, TChamps...>) {
  return sizeof...(TChamps);
}

template <class T>
struct TEstTableauOuTexte : std::false_type {};
template <class E, class A>
struct TEstTableauOuTexte<std::vector<E, A>> : std::true_type {};
template <class C, class TR, class A>
struct TEstTableauOuTexte<std::basic_string<C, TR, A>> : std::true_type {};

}  // namespace detail

// Whether T is a declared record whose declaration lists all its members.
template <class T>
inline constexpr bool EffacementParChampsPossible = [] {
  if constexpr (requires { QlChampsArticle(static_cast<const T*>(nullptr)); }) {
    if constexpr (std::is_aggregate_v<T>)
      return detail::NombreMembresAgregat<T>() == detail::NombreChampsDeclares(ChampsArticle<T>{});
    else
      return false;
  } else {
    return false;
  }
}();

template <class T>
[[gnu::always_inline]] inline void EffacerChampsNet(T& AValeur, const T& AEfface) noexcept;

namespace detail {

// AChamp destroyed and built again as a copy of AEfface.
template <class T>
void RemplacerChampNet(T& AChamp, const T& AEfface) noexcept {
  AChamp.~T();
  ::new (static_cast<void*>(&AChamp)) T(AEfface);
}

// Inline, each field's emptying is a few instructions where the record's
// walk stands.
template <class T>
[[gnu::always_inline]] inline void EffacerChampNet(T& AChamp, const T& AEfface) noexcept {
  if constexpr (std::is_trivially_copyable_v<T>) {
    AChamp = AEfface;
  } else if constexpr (TEstTableauOuTexte<T>::value) {
    if (AEfface.empty()) {
      // Released, as its serializer's release and a copy of the empty value
      // leave it; only emptied when it has no room of its own.
      if (AChamp.capacity() > T().capacity()) {
        T().swap(AChamp);
      } else {
        AChamp.clear();
      }
    } else {
      RemplacerChampNet(AChamp, AEfface);
    }
  } else if constexpr (EffacementParChampsPossible<T>) {
    EffacerChampsNet(AChamp, AEfface);
  } else {
    RemplacerChampNet(AChamp, AEfface);
  }
}

template <class T, class... TChamps>
[[gnu::always_inline]] inline void EffacerChampsDeclares(T& AValeur, const T& AEfface,
                                                         TChampsArticle<T, TChamps...>) noexcept {
  (EffacerChampNet(AValeur.*TChamps::Membre, AEfface.*TChamps::Membre), ...);
}

}  // namespace detail

// AValeur given AEfface's value field by field (EffacementParChampsPossible<T>
// must hold). Emptying a field allocates nothing: should it raise all the
// same, the program stops rather than leave a half-emptied record behind.
template <class T>
[[gnu::always_inline]] inline void EffacerChampsNet(T& AValeur, const T& AEfface) noexcept {
  static_assert(EffacementParChampsPossible<T>, "a record walked field by field declares all its members");
  detail::EffacerChampsDeclares(AValeur, AEfface, ChampsArticle<T>{});
}

}  // namespace ql
