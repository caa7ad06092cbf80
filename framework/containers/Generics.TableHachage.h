// The open-addressing table under THashMap and THashSet: slots searched by
// linear probing, each holding the stored hash code of its key (-1: empty),
// in a storage shared between copies until one of them changes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "framework/containers/Generics.ComparateurEgalite.h"

namespace ql {

namespace detail::hachage {
[[noreturn]] void LeverDoublon();
[[noreturn]] void LeverCapaciteHorsLimites();
}  // namespace detail::hachage

// An array of slots with a shared, atomically counted owner: copying it shares
// the slots, the last copy frees them. Counting is atomic because copies of one
// container may live on different threads.
template <class TItem>
class TCasesPartagees {
 public:
  TCasesPartagees() noexcept = default;

  // ALongueur (> 0) value-initialised slots, owned by this array alone.
  explicit TCasesPartagees(int32_t ALongueur) : FBloc(Allouer(ALongueur)) {
    try {
      std::uninitialized_value_construct_n(Elements(), ALongueur);
    } catch (...) {
      Desallouer(FBloc);
      throw;
    }
  }

  TCasesPartagees(const TCasesPartagees& AAutre) noexcept : FBloc(AAutre.FBloc) {
    if (FBloc != nullptr) FBloc->References.fetch_add(1, std::memory_order_relaxed);
  }
  TCasesPartagees(TCasesPartagees&& AAutre) noexcept : FBloc(std::exchange(AAutre.FBloc, nullptr)) {}
  TCasesPartagees& operator=(TCasesPartagees AAutre) noexcept {
    std::swap(FBloc, AAutre.FBloc);
    return *this;
  }
  ~TCasesPartagees() { Relacher(); }

  int32_t Longueur() const noexcept { return FBloc == nullptr ? 0 : FBloc->Longueur; }
  bool Existe() const noexcept { return FBloc != nullptr; }
  // True when another copy holds the same slots: they must not be written.
  bool EstPartage() const noexcept {
    return FBloc != nullptr && FBloc->References.load(std::memory_order_acquire) > 1;
  }

  // The slots; nullptr when there are none.
  TItem* Elements() noexcept {
    return FBloc == nullptr ? nullptr : reinterpret_cast<TItem*>(reinterpret_cast<std::byte*>(FBloc) + kDecalage);
  }
  const TItem* Elements() const noexcept { return const_cast<TCasesPartagees*>(this)->Elements(); }

  // A copy of the slots that this array alone owns.
  TCasesPartagees Dupliquer() const {
    TCasesPartagees copie;
    if (FBloc == nullptr) return copie;
    copie.FBloc = Allouer(FBloc->Longueur);
    try {
      std::uninitialized_copy_n(Elements(), FBloc->Longueur, copie.Elements());
    } catch (...) {
      Desallouer(std::exchange(copie.FBloc, nullptr));
      throw;
    }
    return copie;
  }

 private:
  struct TBloc {
    std::atomic<int32_t> References;
    int32_t Longueur;
  };
  static_assert(alignof(TItem) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  static constexpr size_t kDecalage = (sizeof(TBloc) + alignof(TItem) - 1) / alignof(TItem) * alignof(TItem);

  static TBloc* Allouer(int32_t ALongueur) {
    void* memoire = ::operator new(kDecalage + sizeof(TItem) * static_cast<size_t>(ALongueur));
    return new (memoire) TBloc{{1}, ALongueur};
  }
  static void Desallouer(TBloc* ABloc) noexcept {
    ABloc->~TBloc();
    ::operator delete(ABloc);
  }
  void Relacher() noexcept {
    if (FBloc == nullptr || FBloc->References.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    std::destroy_n(Elements(), FBloc->Longueur);
    Desallouer(FBloc);
  }

  TBloc* FBloc = nullptr;
};

// The table: slots, number of entries, growth threshold. TItem has an int32_t
// HashCode (-1 when the slot is empty) and the key in the member ACle; it is
// value-initialised as an empty slot. The capacity is 0 or a power of two of at
// least 4, and the number of entries never passes the threshold (three
// quarters of the capacity), so a search always meets an empty slot.
template <class K, class TItem, K TItem::*ACle>
class TTableHachage {
 public:
  TTableHachage() noexcept = default;
  // A copy shares the slots: a few fields are copied.
  TTableHachage(const TTableHachage&) noexcept = default;
  TTableHachage& operator=(const TTableHachage&) noexcept = default;
  // A table moved from is left empty.
  TTableHachage(TTableHachage&& AAutre) noexcept
      : FElements(std::move(AAutre.FElements)),
        FNombre(std::exchange(AAutre.FNombre, 0)),
        FSeuil(std::exchange(AAutre.FSeuil, 0)) {}
  TTableHachage& operator=(TTableHachage&& AAutre) noexcept {
    FElements = std::move(AAutre.FElements);
    FNombre = std::exchange(AAutre.FNombre, 0);
    FSeuil = std::exchange(AAutre.FSeuil, 0);
    return *this;
  }

  int32_t Count() const noexcept { return FNombre; }
  int32_t Capacity() const noexcept { return FElements.Longueur(); }
  const TCasesPartagees<TItem>& Stockage() const noexcept { return FElements; }

  // Where a key is, or the empty slot where it would go (-1 when there are no
  // slots), with its stored code.
  struct TRecherche {
    int32_t Position;
    int32_t Code;
    bool Trouvee;
  };

  // Checks the table and the key type, hashes the key once and searches it.
  // Raises EListError "Initialisation manquante" when entries are counted but
  // there is no storage, or when the key type has no comparer.
  TRecherche Chercher(const K& ACleCherchee) const {
    VerifierInitialisation();
    const TEgaliteCle<K> egalite = TEgaliteCle<K>::Courante();
    const int32_t code = egalite.CodeStocke(ACleCherchee);
    return Sonder(ACleCherchee, code, egalite);
  }

  // Adds the key when absent: grows first when the threshold is reached, then
  // searches; AEcrire(slot) stores the key and what goes with it. False when
  // the key is present (nothing written; the table may have grown).
  template <class FEcrire>
  bool AjouterSiAbsent(const K& ACleAjoutee, FEcrire&& AEcrire) {
    VerifierInitialisation();
    const TEgaliteCle<K> egalite = TEgaliteCle<K>::Courante();
    const int32_t code = egalite.CodeStocke(ACleAjoutee);
    if (FNombre >= FSeuil) Croitre();
    const TRecherche recherche = Sonder(ACleAjoutee, code, egalite);
    if (recherche.Trouvee) return false;
    Occuper(recherche, std::forward<FEcrire>(AEcrire));
    return true;
  }

  // Fills the empty slot a search found (after growing when the threshold is
  // reached: the search is then done again). AEcrire(slot) stores the key and
  // what goes with it; the slot counts as occupied only once it returned.
  template <class FEcrire>
  void Inserer(const K& ACleAjoutee, TRecherche ARecherche, FEcrire&& AEcrire) {
    if (FNombre >= FSeuil) {
      Croitre();
      ARecherche = Sonder(ACleAjoutee, ARecherche.Code, TEgaliteCle<K>::Courante());
    }
    Occuper(ARecherche, std::forward<FEcrire>(AEcrire));
  }

  // The slot at APosition, writable: the table first takes its own copy of
  // shared slots.
  TItem& Modifiable(int32_t APosition) {
    RendrePropre();
    return FElements.Elements()[APosition];
  }

  // Empties the occupied slot at APosition and moves back the later slots of
  // its probe chain that may take its place, so that every remaining key is
  // still reached from its own slot without meeting an empty one.
  void Retirer(int32_t APosition) {
    RendrePropre();
    TItem* elements = FElements.Elements();
    const int32_t masque = Capacity() - 1;
    int32_t trou = APosition;
    for (int32_t suivant = (trou + 1) & masque; elements[suivant].HashCode != -1; suivant = (suivant + 1) & masque) {
      const int32_t origine = elements[suivant].HashCode & masque;
      // The entry stays when its own slot lies cyclically in (trou, suivant].
      const bool resteEnPlace =
          trou <= suivant ? (trou < origine && origine <= suivant) : (trou < origine || origine <= suivant);
      if (resteEnPlace) continue;
      elements[trou] = std::move(elements[suivant]);
      trou = suivant;
    }
    elements[trou] = TItem{};  // releases what the key and value held
    --FNombre;
  }

  // Capacity for AValeurs slots: 0 for 0, else the smallest power of two that
  // is at least AValeurs and 4 (and holds the present entries under the
  // threshold). Raises EArgumentOutOfRangeException "Argument hors limites"
  // below the number of entries.
  void SetCapacity(int32_t AValeurs) {
    if (AValeurs < FNombre) detail::hachage::LeverCapaciteHorsLimites();
    int32_t capacite = 0;
    if (AValeurs > 0) {
      capacite = 4;
      while (capacite < AValeurs || FNombre > Seuil(capacite)) capacite = Doubler(capacite);
    }
    Rehacher(capacite);
  }

  void Clear() noexcept {
    FElements = TCasesPartagees<TItem>();
    FNombre = 0;
    FSeuil = 0;
  }

 private:
  static constexpr int32_t Seuil(int32_t ACapacite) { return ACapacite / 2 + ACapacite / 4; }

  // Twice the capacity; a capacity that no 32-bit count can hold is the
  // run-time library's out-of-memory error.
  static int32_t Doubler(int32_t ACapacite) {
    if (ACapacite > std::numeric_limits<int32_t>::max() / 2) throw std::bad_alloc();
    return ACapacite * 2;
  }

  void VerifierInitialisation() const {
    if (FNombre != 0 && !FElements.Existe()) LeverInitialisationManquante();
  }

  // Linear probing from slot (code and (capacity - 1)); stored codes are
  // compared before the comparer is called.
  TRecherche Sonder(const K& ACleCherchee, int32_t ACode, const TEgaliteCle<K>& AEgalite) const {
    if (!FElements.Existe()) return {-1, ACode, false};
    const TItem* elements = FElements.Elements();
    const int32_t masque = Capacity() - 1;
    for (int32_t position = ACode & masque;; position = (position + 1) & masque) {
      const int32_t code = elements[position].HashCode;
      if (code == -1) return {position, ACode, false};
      if (code == ACode && AEgalite.Egaux(elements[position].*ACle, ACleCherchee)) return {position, ACode, true};
    }
  }

  template <class FEcrire>
  void Occuper(const TRecherche& ARecherche, FEcrire&& AEcrire) {
    TItem& element = Modifiable(ARecherche.Position);
    AEcrire(element);
    element.HashCode = ARecherche.Code;
    ++FNombre;
  }

  void RendrePropre() {
    if (FElements.EstPartage()) FElements = FElements.Dupliquer();
  }

  void Croitre() { Rehacher(Capacity() == 0 ? 4 : Doubler(Capacity())); }

  // New slots of capacity ACapacite, each entry placed again by its stored
  // code. The old slots stay untouched when another copy shares them; when
  // they are this table's alone, their keys and values are moved.
  void Rehacher(int32_t ACapacite) {
    if (ACapacite == Capacity()) return;
    TCasesPartagees<TItem> nouveaux = ACapacite == 0 ? TCasesPartagees<TItem>() : TCasesPartagees<TItem>(ACapacite);
    const bool deplacer = std::is_nothrow_move_assignable_v<TItem> && !FElements.EstPartage();
    TItem* anciens = FElements.Elements();
    const int32_t masque = ACapacite - 1;
    for (int32_t i = 0, n = Capacity(); i < n; ++i) {
      if (anciens[i].HashCode == -1) continue;
      int32_t position = anciens[i].HashCode & masque;
      while (nouveaux.Elements()[position].HashCode != -1) position = (position + 1) & masque;
      if (deplacer) {
        nouveaux.Elements()[position] = std::move(anciens[i]);
      } else {
        nouveaux.Elements()[position] = anciens[i];
      }
    }
    FElements = std::move(nouveaux);
    FSeuil = Seuil(ACapacite);
  }

  TCasesPartagees<TItem> FElements;
  int32_t FNombre = 0;
  int32_t FSeuil = 0;
};

}  // namespace ql
