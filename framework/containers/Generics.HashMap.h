// THashMap<K,V>: a hash map that is a value type. Copies share their slots
// until one of them changes, so a map embedded in a record or an object is
// copied with it at the cost of a few fields. Open addressing with linear
// probing; keys compared by the comparer of K (Generics.ComparateurEgalite.h).
//
// No lock: a map and its copies are used by one thread at a time.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>

#include "framework/containers/Generics.ComparateurEgalite.h"
#include "framework/containers/Generics.TableHachage.h"

namespace ql {

template <class K, class V>
class THashMap {
 public:
  struct TItem {
    int32_t HashCode = -1;  // stored code of Key; -1: empty slot
    K Key{};
    V Value{};
  };

 private:
  using TTable = TTableHachage<K, TItem, &TItem::Key>;

 public:
  // Walks the keys of the occupied slots in slot order. It holds the slots as
  // they were when the enumeration was made: later changes of the map go to
  // the map's own copy. Usable with MoveNext/Current or in a range-for.
  class TKeyEnumerator {
   public:
    explicit TKeyEnumerator(TCasesPartagees<TItem> AElements) : FElements(std::move(AElements)) {}

    bool MoveNext() {
      const int32_t longueur = FElements.Longueur();
      while (++FPosition < longueur) {
        if (FElements.Elements()[FPosition].HashCode != -1) return true;
      }
      FPosition = longueur;
      return false;
    }
    const K& Current() const { return FElements.Elements()[FPosition].Key; }

    const K& operator*() const { return Current(); }
    TKeyEnumerator& operator++() {
      MoveNext();
      return *this;
    }
    bool operator==(std::default_sentinel_t) const { return FPosition >= FElements.Longueur(); }

   private:
    TCasesPartagees<TItem> FElements;
    int32_t FPosition = -1;
  };

  class TKeyCollection {
   public:
    TKeyCollection(TCasesPartagees<TItem> AElements, int32_t ANombre)
        : FElements(std::move(AElements)), FNombre(ANombre) {}

    int32_t Count() const { return FNombre; }
    TKeyEnumerator GetEnumerator() const { return TKeyEnumerator(FElements); }
    TKeyEnumerator begin() const {
      TKeyEnumerator enumerateur = GetEnumerator();
      enumerateur.MoveNext();
      return enumerateur;
    }
    std::default_sentinel_t end() const { return {}; }

   private:
    TCasesPartagees<TItem> FElements;
    int32_t FNombre;
  };

  // Installs the comparer of K for every map and set keyed by K; allowed once
  // (see TEgaliteCle::DefinirComparateur).
  static void DefinirComparateur(std::unique_ptr<const IComparateurEgalite<K>> AComparateur) {
    TEgaliteCle<K>::DefinirComparateur(std::move(AComparateur));
  }

  int32_t Count() const { return FTable.Count(); }
  int32_t Capacity() const { return FTable.Capacity(); }

  // Every operation below but SetCapacity and Clear raises EListError
  // "Initialisation manquante" when entries are counted but there is no
  // storage, or when K has no comparer, before it changes anything.

  // Adds the entry when the key is absent; false (and no change to the
  // entries) when it is present.
  bool TryAdd(const K& AKey, const V& AValue) {
    return FTable.AjouterSiAbsent(AKey, [&](TItem& AElement) {
      AElement.Key = AKey;
      AElement.Value = AValue;
    });
  }

  // Adds the entry; raises EListError "Doublons non autorisés" when the key is
  // present, whose value stays.
  void Add(const K& AKey, const V& AValue) {
    if (!TryAdd(AKey, AValue)) detail::hachage::LeverDoublon();
  }

  // Replaces the value of a present key, else adds the entry.
  void AddOrSetValue(const K& AKey, const V& AValue) {
    const auto recherche = FTable.Chercher(AKey);
    if (recherche.Trouvee) {
      FTable.Modifiable(recherche.Position).Value = AValue;
      return;
    }
    FTable.Inserer(AKey, recherche, [&](TItem& AElement) {
      AElement.Key = AKey;
      AElement.Value = AValue;
    });
  }

  // The value of the key, or V's default (nil, empty, 0) when it is absent.
  V GetValue(const K& AKey) const {
    const auto recherche = FTable.Chercher(AKey);
    return recherche.Trouvee ? recherche.Element->Value : V{};
  }

  // True and the value when the key is present; false and V's default when not.
  bool TryGetValue(const K& AKey, V& AValue) const {
    const auto recherche = FTable.Chercher(AKey);
    AValue = recherche.Trouvee ? recherche.Element->Value : V{};
    return recherche.Trouvee;
  }

  bool ContainsKey(const K& AKey) const { return FTable.Chercher(AKey).Trouvee; }

  // Removes the entry of the key; false when it is absent. Every other key
  // stays reachable.
  bool Remove(const K& AKey) {
    const auto recherche = FTable.Chercher(AKey);
    if (recherche.Trouvee) FTable.Retirer(recherche.Position);
    return recherche.Trouvee;
  }

  // Slots for ACapacite entries: 0 for 0, else the smallest power of two of at
  // least ACapacite and 4. Raises EArgumentOutOfRangeException "Argument hors
  // limites" below the number of entries.
  void SetCapacity(int32_t ACapacite) { FTable.SetCapacity(ACapacite); }

  // No entries and no storage.
  void Clear() { FTable.Clear(); }

  TKeyCollection Keys() const { return TKeyCollection(FTable.Stockage(), FTable.Count()); }

 private:
  TTable FTable;
};

}  // namespace ql
