// A dynamic_cast for hot paths that meet the same classes over and over
// (records read back one after another, calls served one after another):
// the answer is remembered, per thread and per pair of source and target
// types, for the last object's dynamic type and the place of the source
// within it. An object of that type, seen through the same base, then gets
// the same answer without the walk of its class hierarchy.
//
//   auto* commande = TranstyperMemorise<TCommandeModification>(objet.Get());
//
// The answer of a dynamic_cast depends only on the object's dynamic type and
// on which of its subobjects the pointer designates, both of which the key
// holds (the type, and the offset of the source from the whole object), so
// a remembered answer is the one dynamic_cast would give. A null pointer
// answers null.
#pragma once

#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace ql {

template <class T, class S>
T* TranstyperMemorise(S* AObjet) {
  static_assert(std::is_polymorphic_v<S>, "the source class must be polymorphic");
  static_assert(std::is_const_v<T> || !std::is_const_v<S>, "the cast would drop const");
  if (AObjet == nullptr) return nullptr;
  struct TMemoire {
    const std::type_info* Type = nullptr;
    std::ptrdiff_t DecalageSource = 0;  // from the whole object to the source
    std::ptrdiff_t DecalageCible = 0;   // from the whole object to the answer
    bool Trouve = false;
  };
  thread_local TMemoire memoire;
  using TOctet = std::conditional_t<std::is_const_v<S>, const char, char>;
  const std::type_info* type = &typeid(*AObjet);
  auto* objet = static_cast<TOctet*>(dynamic_cast<std::conditional_t<std::is_const_v<S>, const void*, void*>>(AObjet));
  const std::ptrdiff_t decalageSource = reinterpret_cast<const char*>(AObjet) - objet;
  if (memoire.Type == type && memoire.DecalageSource == decalageSource)
    return memoire.Trouve ? reinterpret_cast<T*>(objet + memoire.DecalageCible) : nullptr;
  T* resultat = dynamic_cast<T*>(AObjet);
  memoire.Type = type;
  memoire.DecalageSource = decalageSource;
  memoire.Trouve = resultat != nullptr;
  memoire.DecalageCible = resultat != nullptr ? reinterpret_cast<const char*>(resultat) - objet : 0;
  return resultat;
}

}  // namespace ql
