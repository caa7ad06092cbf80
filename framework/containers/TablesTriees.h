// What the associations and the mappings share: the orders of their keys and
// values, and TTableTriee, their storage of entries found by binary search.
//
// An order is a type with a static Comparer(a, b) answering a negative
// number, 0 or a positive number as a sorts before, with or after b.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/containers/Generics.Commun.h"

namespace ql {

// 32-bit unsigned numbers in numeric order: the containers' default order.
using TOrdreCardinal = TComparerObjetsParRefs<uint32_t>;

// Texts code unit by code unit: case-sensitive and independent of any locale,
// so "B" sorts before "a" and a prefix before the longer text.
struct TOrdreOrdinal {
  static int Comparer(StringView A, StringView B) {
    // char16_t is unsigned: the traits compare code units as unsigned numbers.
    const int resultat = A.compare(B);
    if (resultat < 0) return -1;
    return resultat > 0 ? 1 : 0;
  }
};

// Object references by address, read as signed 64-bit numbers.
struct TOrdreAdresse {
  static int Comparer(const void* A, const void* B) {
    const auto a = static_cast<int64_t>(reinterpret_cast<intptr_t>(A));
    const auto b = static_cast<int64_t>(reinterpret_cast<intptr_t>(B));
    if (a < b) return -1;
    return a > b ? 1 : 0;
  }
};

// Binary search of an item in AOrdre, an array of slot numbers sorted by some
// order. AComparerSlot(slot) compares the item of a slot with the sought one,
// as an order does. Answers whether the item was found; APosition is where it
// is (the lowest matching position when ALaPlusBasse, else the first match
// met) or where it would be inserted to keep the order.
template <class FComparerSlot>
bool ChercherDansOrdre(const std::vector<int32_t>& AOrdre, FComparerSlot&& AComparerSlot, bool ALaPlusBasse,
                       int32_t& APosition) {
  int32_t bas = 0;
  int32_t haut = static_cast<int32_t>(AOrdre.size()) - 1;
  bool trouve = false;
  while (bas <= haut) {
    // Summed unsigned: two large positions would overflow a signed sum.
    const auto milieu = static_cast<int32_t>((static_cast<uint32_t>(bas) + static_cast<uint32_t>(haut)) >> 1);
    const int comparaison = AComparerSlot(AOrdre[static_cast<size_t>(milieu)]);
    if (comparaison < 0) {
      bas = milieu + 1;
    } else {
      haut = milieu - 1;
      if (comparaison == 0) {
        trouve = true;
        if (!ALaPlusBasse) {
          bas = milieu;
          break;
        }
      }
    }
  }
  APosition = bas;
  return trouve;
}

// Makes room for one more element when the storage is full: by APas
// elements while the table is small, then by half its size, so that filling
// a large table copies it a logarithmic number of times, not once per step.
template <class T>
void ReserverUnDePlus(std::vector<T>& ATableau, size_t APas) {
  if (ATableau.size() == ATableau.capacity()) ATableau.reserve(ATableau.size() + std::max(APas, ATableau.size() / 2));
}

// The entries of an association or a mapping. They live in a slot array; the
// slot numbers of the live entries are kept in key order (keys are unique)
// and, with the reverse lookup, in (value, key) order. A removed entry's slot
// joins the free list and is reused, last freed first. Every array grows by a
// fixed step when full.
//
// Each change prepares what may fail (copies, allocations) before touching
// anything, so that a failure leaves the table as it was.
template <class TCle, class TValeur, class TOrdreCle, class TOrdreValeur>
class TTableTriee {
 public:
  struct TAssoc {
    TCle Cle;
    TValeur Valeur;
  };

  TTableTriee(size_t APasCroissance, bool AIndexInverse) : FPas(APasCroissance), FIndexInverse(AIndexInverse) {}

  bool IndexInverse() const { return FIndexInverse; }
  // Live entries.
  int32_t Count() const { return static_cast<int32_t>(FIndexParCle.size()); }
  // Slots in use, live or free (the high-water mark of the slot array).
  int32_t NbAssocs() const { return static_cast<int32_t>(FAssocs.size()); }

  const std::vector<TAssoc>& Assocs() const { return FAssocs; }
  const std::vector<int32_t>& IndexParCle() const { return FIndexParCle; }
  const std::vector<int32_t>& IndexParValeur() const { return FIndexParValeur; }
  // The entry at a position of the key order, of the value order.
  const TAssoc& AssocParCle(int32_t APosition) const { return FAssocs[Slot(FIndexParCle, APosition)]; }
  const TAssoc& AssocParValeur(int32_t APosition) const { return FAssocs[Slot(FIndexParValeur, APosition)]; }

  // The position of ACle in the key order, or where it would be inserted.
  bool ChercherCle(const TCle& ACle, int32_t& APosition) const {
    return ChercherDansOrdre(
        FIndexParCle, [&](int32_t ASlot) { return TOrdreCle::Comparer(FAssocs[static_cast<size_t>(ASlot)].Cle, ACle); },
        false, APosition);
  }

  // The lowest position of AValeur in the value order, or where it would be
  // inserted (0 without the reverse lookup).
  bool ChercherValeur(const TValeur& AValeur, int32_t& APosition) const {
    return ChercherDansOrdre(
        FIndexParValeur,
        [&](int32_t ASlot) { return TOrdreValeur::Comparer(FAssocs[static_cast<size_t>(ASlot)].Valeur, AValeur); },
        true, APosition);
  }

  // Whether an entry holds AValeur: a binary search with the reverse lookup,
  // a scan without.
  bool ContientValeur(const TValeur& AValeur) const {
    if (FIndexInverse) {
      int32_t position;
      return ChercherValeur(AValeur, position);
    }
    return std::any_of(FIndexParCle.begin(), FIndexParCle.end(), [&](int32_t ASlot) {
      return TOrdreValeur::Comparer(FAssocs[static_cast<size_t>(ASlot)].Valeur, AValeur) == 0;
    });
  }

  // Adds an entry whose key is absent, at APositionCle of the key order (as
  // ChercherCle answered it).
  void AjouterA(int32_t APositionCle, const TCle& ACle, const TValeur& AValeur) {
    TAssoc nouvelle{ACle, AValeur};
    ReserverUnDePlus(FIndexParCle, FPas);
    if (FIndexInverse) ReserverUnDePlus(FIndexParValeur, FPas);
    int32_t slot;
    if (!FTrous.empty()) {
      slot = FTrous.back();
      FTrous.pop_back();
      FAssocs[static_cast<size_t>(slot)] = std::move(nouvelle);
    } else {
      ReserverUnDePlus(FAssocs, FPas);
      slot = NbAssocs();
      FAssocs.push_back(std::move(nouvelle));
    }
    FIndexParCle.insert(FIndexParCle.begin() + APositionCle, slot);
    if (FIndexInverse) {
      const int32_t positionValeur = PositionParValeur(slot);
      FIndexParValeur.insert(FIndexParValeur.begin() + positionValeur, slot);
    }
  }

  // Removes the entry at APositionCle of the key order and answers the value
  // it held. Its slot keeps AValeurLibre until it is reused.
  TValeur RetirerA(int32_t APositionCle, const TValeur& AValeurLibre) {
    TValeur libre = AValeurLibre;
    ReserverUnDePlus(FTrous, FPas);
    const int32_t slot = FIndexParCle[static_cast<size_t>(APositionCle)];
    if (FIndexInverse) FIndexParValeur.erase(FIndexParValeur.begin() + PositionParValeur(slot));
    FIndexParCle.erase(FIndexParCle.begin() + APositionCle);
    TAssoc& assoc = FAssocs[static_cast<size_t>(slot)];
    TValeur ancienne = std::exchange(assoc.Valeur, std::move(libre));
    assoc.Cle = TCle();
    FTrous.push_back(slot);
    return ancienne;
  }

  // Gives the entry at APositionCle another value; with the reverse lookup,
  // the entry moves to its new place in the value order.
  void ChangerValeurA(int32_t APositionCle, const TValeur& AValeur) {
    TValeur nouvelle = AValeur;
    const int32_t slot = FIndexParCle[static_cast<size_t>(APositionCle)];
    if (FIndexInverse) FIndexParValeur.erase(FIndexParValeur.begin() + PositionParValeur(slot));
    FAssocs[static_cast<size_t>(slot)].Valeur = std::move(nouvelle);
    // Capacity for it was freed just above: this insertion cannot fail.
    if (FIndexInverse) FIndexParValeur.insert(FIndexParValeur.begin() + PositionParValeur(slot), slot);
  }

  // Removes every entry. AGarderStockage keeps the arrays' memory for reuse.
  void Vider(bool AGarderStockage) {
    if (AGarderStockage) {
      FAssocs.clear();
      FTrous.clear();
      FIndexParCle.clear();
      FIndexParValeur.clear();
    } else {
      FAssocs = {};
      FTrous = {};
      FIndexParCle = {};
      FIndexParValeur = {};
    }
  }

 private:
  static size_t Slot(const std::vector<int32_t>& AOrdre, int32_t APosition) {
    return static_cast<size_t>(AOrdre[static_cast<size_t>(APosition)]);
  }

  // The position of the (value, key) pair of ASlot in the value order: where
  // the slot is, or where it goes when it is not there.
  int32_t PositionParValeur(int32_t ASlot) const {
    const TAssoc& cherchee = FAssocs[static_cast<size_t>(ASlot)];
    int32_t position;
    ChercherDansOrdre(
        FIndexParValeur,
        [&](int32_t AAutre) {
          const TAssoc& assoc = FAssocs[static_cast<size_t>(AAutre)];
          const int parValeur = TOrdreValeur::Comparer(assoc.Valeur, cherchee.Valeur);
          return parValeur != 0 ? parValeur : TOrdreCle::Comparer(assoc.Cle, cherchee.Cle);
        },
        false, position);
    return position;
  }

  size_t FPas;
  bool FIndexInverse;
  std::vector<TAssoc> FAssocs;
  std::vector<int32_t> FTrous;           // free slots, the last freed at the end
  std::vector<int32_t> FIndexParCle;     // live slots in key order
  std::vector<int32_t> FIndexParValeur;  // live slots in (value, key) order, with the reverse lookup
};

}  // namespace ql
