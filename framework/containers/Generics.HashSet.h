// THashSet<T>: a hash set that is a value type, built like THashMap
// (Generics.HashMap.h): copies share their slots until one of them changes,
// open addressing with linear probing, values compared by the comparer of T.
//
// No lock: a set and its copies are used by one thread at a time.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <span>

#include "framework/containers/Generics.ComparateurEgalite.h"
#include "framework/containers/Generics.TableHachage.h"

namespace ql {

template <class T>
class THashSet {
 public:
  struct TItem {
    int32_t HashCode = -1;  // stored code of Value; -1: empty slot
    T Value{};
  };

  // The set of the values, duplicates dropped, sized for them and half as many
  // more.
  static THashSet Create(std::span<const T> AValeurs) {
    const size_t voulues = AValeurs.size() + AValeurs.size() / 2;
    if (voulues > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw std::bad_alloc();
    THashSet ensemble;
    ensemble.SetCapacity(static_cast<int32_t>(voulues));
    for (const T& valeur : AValeurs) ensemble.Add(valeur);
    return ensemble;
  }
  static THashSet Create(std::initializer_list<T> AValeurs) {
    return Create(std::span<const T>(AValeurs.begin(), AValeurs.size()));
  }

  // Installs the comparer of T for every set and map keyed by T; allowed once
  // (see TEgaliteCle::DefinirComparateur).
  static void DefinirComparateur(std::unique_ptr<const IComparateurEgalite<T>> AComparateur) {
    TEgaliteCle<T>::DefinirComparateur(std::move(AComparateur));
  }

  int32_t Count() const { return FTable.Count(); }
  int32_t Capacity() const { return FTable.Capacity(); }

  // Add, Contains and Remove raise EListError "Initialisation manquante" when
  // values are counted but there is no storage, or when T has no comparer,
  // before they change anything.

  // Adds the value when absent (growing as the map does); false when present.
  bool Add(const T& AValue) {
    return FTable.AjouterSiAbsent(AValue, [&](TItem& AElement) { AElement.Value = AValue; });
  }

  bool Contains(const T& AValue) const { return FTable.Chercher(AValue).Trouvee; }

  // Removes the value; false when it is absent. Every other value stays
  // reachable.
  bool Remove(const T& AValue) {
    const auto recherche = FTable.Chercher(AValue);
    if (recherche.Trouvee) FTable.Retirer(recherche.Position);
    return recherche.Trouvee;
  }

  // As THashMap::SetCapacity.
  void SetCapacity(int32_t ACapacite) { FTable.SetCapacity(ACapacite); }

  // No values and no storage.
  void Clear() { FTable.Clear(); }

 private:
  TTableHachage<T, TItem, &TItem::Value> FTable;
};

}  // namespace ql
