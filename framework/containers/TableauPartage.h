// The shared, counted storage of the framework's value containers.
//
// A block holds a small header (reference count, capacity, live slots) followed
// by the elements; a TTableauPartage points at the first element. Copying a
// TTableauPartage shares the block; the containers copy it before changing it
// whenever it is shared (copy-on-write), so a block seen through a copy, an
// iterator or a returned array never changes under the reader.
//
// Outside the containers the block is read-only: GetElements/_ItemsByRef hand
// it out compacted (every slot is an element), iterators read their own
// remembered count of it.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

#include "framework/containers/Generics.Commun.h"

namespace ql {

// The capacity after a storage of ACapacite slots was found full: 8 up to 7,
// then half as much again.
inline int32_t CapaciteApresCroissance(int32_t ACapacite) noexcept {
  if (ACapacite <= 7) return 8;
  const int64_t capacite = int64_t{ACapacite} + ACapacite / 2;
  return capacite > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                         : static_cast<int32_t>(capacite);
}

template <class T>
class TypeListe;
template <class T>
class TypeEnsemble;
template <class T>
class TIterateurTableau;

template <class T>
class TTableauPartage {
 public:
  using value_type = T;

  TTableauPartage() noexcept = default;
  TTableauPartage(const TTableauPartage& AAutre) noexcept : FDonnees(AAutre.FDonnees) {
    if (FDonnees) CompteurDe(EnTete()).fetch_add(1, std::memory_order_relaxed);
  }
  TTableauPartage(TTableauPartage&& AAutre) noexcept : FDonnees(std::exchange(AAutre.FDonnees, nullptr)) {}
  TTableauPartage& operator=(TTableauPartage AAutre) noexcept {
    std::swap(FDonnees, AAutre.FDonnees);
    return *this;
  }
  ~TTableauPartage() { Relacher(); }

  bool EstAssigne() const noexcept { return FDonnees != nullptr; }
  // The capacity of the block (0 without one).
  int32_t Longueur() const noexcept { return FDonnees ? EnTete()->Capacite : 0; }

  // Read-only access, over the live slots.
  const T* data() const noexcept { return FDonnees; }
  std::size_t size() const noexcept { return FDonnees ? static_cast<std::size_t>(Vivants()) : 0; }
  bool empty() const noexcept { return size() == 0; }
  const T* begin() const noexcept { return FDonnees; }
  const T* end() const noexcept { return FDonnees + size(); }
  const T& operator[](int32_t AIndice) const noexcept { return FDonnees[AIndice]; }

 private:
  template <class>
  friend class TypeListe;
  template <class>
  friend class TypeEnsemble;
  template <class>
  friend class TIterateurTableau;

  // Values that need neither construction nor destruction to be written into
  // raw memory: their blocks are resized with realloc and every slot counts as
  // live.
  static constexpr bool Simple = std::is_trivially_copyable_v<T>;

  struct alignas(std::max(alignof(T), std::atomic_ref<int32_t>::required_alignment)) TEnTete {
    int32_t Compteur;  // changed through std::atomic_ref only
    int32_t Capacite;
    int32_t Vivants;  // slots [0, Vivants) hold objects (not kept for Simple types)
  };
  static std::atomic_ref<int32_t> CompteurDe(TEnTete* AEnTete) noexcept {
    return std::atomic_ref<int32_t>(AEnTete->Compteur);
  }
  static constexpr bool AlignementMalloc = alignof(TEnTete) <= alignof(std::max_align_t);

  TEnTete* EnTete() const noexcept { return EnTeteDe(FDonnees); }
  static TEnTete* EnTeteDe(const T* ADonnees) noexcept {
    return reinterpret_cast<TEnTete*>(reinterpret_cast<char*>(const_cast<T*>(ADonnees)) - sizeof(TEnTete));
  }
  static std::size_t Taille(int32_t ACapacite) noexcept {
    return sizeof(TEnTete) + static_cast<std::size_t>(ACapacite) * sizeof(T);
  }
  static T* DonneesDe(void* AEnTete) noexcept {
    return reinterpret_cast<T*>(static_cast<char*>(AEnTete) + sizeof(TEnTete));
  }

  int32_t Vivants() const noexcept {
    if constexpr (Simple) {
      return EnTete()->Capacite;
    } else {
      return EnTete()->Vivants;
    }
  }

  // Whether AAdresse points into this block: values read from it must keep it
  // alive while the container replaces or changes it.
  bool ContientAdresse(const void* AAdresse) const noexcept {
    if (!FDonnees) return false;
    const std::less<const void*> avant;
    return !avant(AAdresse, FDonnees) && avant(AAdresse, FDonnees + EnTete()->Capacite);
  }

  // Whether the slot AIndice can be written at once: the block exists, is
  // not shared and has that slot.
  bool PeutEcrireA(int32_t AIndice) const noexcept { return PeutEcrireDans(FDonnees, AIndice); }
  static bool PeutEcrireDans(const T* ADonnees, int32_t AIndice) noexcept {
    if (!ADonnees) return false;
    TEnTete* entete = EnTeteDe(ADonnees);
    return AIndice < entete->Capacite && CompteurDe(entete).load(std::memory_order_acquire) == 1;
  }

  // Only for an assigned block.
  bool Unique() const noexcept { return CompteurDe(EnTete()).load(std::memory_order_acquire) == 1; }
  T* Donnees() noexcept { return FDonnees; }

  // A new block of ACapacite (> 0) slots, none live, counted once.
  static TTableauPartage Allouer(int32_t ACapacite) {
    void* bloc;
    if constexpr (AlignementMalloc) {
      bloc = std::malloc(Taille(ACapacite));
      if (!bloc) throw std::bad_alloc();
    } else {
      bloc = ::operator new(Taille(ACapacite), std::align_val_t(alignof(TEnTete)));
    }
    auto* entete = ::new (bloc) TEnTete;
    entete->Compteur = 1;
    entete->Capacite = ACapacite;
    entete->Vivants = 0;
    TTableauPartage resultat;
    resultat.FDonnees = DonneesDe(bloc);
    return resultat;
  }

  // A new block of ACapacite (> 0) slots holding copies of the parts, one
  // after the other (together at most ACapacite values).
  static TTableauPartage Copie(int32_t ACapacite, std::initializer_list<std::span<const T>> AParties) {
    TTableauPartage resultat = Allouer(ACapacite);
    T* suivant = resultat.FDonnees;
    try {
      for (std::span<const T> partie : AParties) {
        suivant = std::uninitialized_copy(partie.begin(), partie.end(), suivant);
      }
    } catch (...) {
      std::destroy(resultat.FDonnees, suivant);
      throw;
    }
    resultat.EnTete()->Vivants = static_cast<int32_t>(suivant - resultat.FDonnees);
    return resultat;
  }

  static void LibererBloc(TEnTete* AEnTete) noexcept {
    AEnTete->~TEnTete();
    if constexpr (AlignementMalloc) {
      std::free(AEnTete);
    } else {
      ::operator delete(AEnTete, std::align_val_t(alignof(TEnTete)));
    }
  }

  void Relacher() noexcept {
    RelacherDonnees(FDonnees);
    FDonnees = nullptr;
  }

  // Drops one reference to the block of ADonnees (nullptr: none).
  static void RelacherDonnees(T* ADonnees) noexcept {
    if (!ADonnees) return;
    TEnTete* entete = EnTeteDe(ADonnees);
    if (CompteurDe(entete).fetch_sub(1, std::memory_order_acq_rel) == 1) {
      if constexpr (!Simple) std::destroy_n(ADonnees, entete->Vivants);
      LibererBloc(entete);
    }
  }

  // Makes the block this holder's own with ACapacite slots, keeping the first
  // AUtiles elements (AUtiles <= live slots and <= ACapacite). A capacity of 0
  // drops the block. An unshared block of the right size is left as it is.
  void Reallouer(int32_t AUtiles, int32_t ACapacite) { FDonnees = ReallouerDonnees(FDonnees, AUtiles, ACapacite); }

  // Reallouer on a data pointer, so that the containers' fast paths never
  // hand out their own address: gives up the reference to ADonnees and
  // returns the new data pointer; on failure ADonnees is left as it was.
  static T* ReallouerDonnees(T* ADonnees, int32_t AUtiles, int32_t ACapacite) {
    if (ACapacite == 0) {
      RelacherDonnees(ADonnees);
      return nullptr;
    }
    const bool unique = ADonnees && CompteurDe(EnTeteDe(ADonnees)).load(std::memory_order_acquire) == 1;
    if (unique) {
      if (EnTeteDe(ADonnees)->Capacite == ACapacite) return ADonnees;
      if constexpr (Simple && AlignementMalloc) {
        void* bloc = std::realloc(EnTeteDe(ADonnees), Taille(ACapacite));
        if (!bloc) throw std::bad_alloc();
        static_cast<TEnTete*>(bloc)->Capacite = ACapacite;
        return DonneesDe(bloc);
      }
    }
    TTableauPartage nouveau = Allouer(ACapacite);
    if (ADonnees && AUtiles > 0) {
      if (unique) {
        std::uninitialized_move_n(ADonnees, AUtiles, nouveau.FDonnees);
      } else {
        std::uninitialized_copy_n(ADonnees, AUtiles, nouveau.FDonnees);
      }
      nouveau.EnTete()->Vivants = AUtiles;
    }
    RelacherDonnees(ADonnees);
    return std::exchange(nouveau.FDonnees, nullptr);
  }

  // Makes the block this holder's own with room for AAjoutes more elements
  // after the ANombre it holds: a block too small grows once, by the growth
  // rule applied to its capacity (one element) or to the count it must hold.
  void PreparerAjout(int32_t ANombre, int32_t AAjoutes) { FDonnees = DonneesPourAjout(FDonnees, ANombre, AAjoutes); }

  static T* DonneesPourAjout(T* ADonnees, int32_t ANombre, int32_t AAjoutes) {
    const int64_t voulu = int64_t{ANombre} + AAjoutes;
    if (voulu > std::numeric_limits<int32_t>::max()) LeverArgumentNonValide();
    const int32_t capacite = ADonnees ? EnTeteDe(ADonnees)->Capacite : 0;
    if (voulu > capacite) {
      const int32_t croissance =
          CapaciteApresCroissance(AAjoutes == 1 ? capacite : static_cast<int32_t>(voulu));
      return ReallouerDonnees(ADonnees, ANombre, croissance);
    }
    return ReallouerDonnees(ADonnees, ANombre, capacite);  // only copies a shared block
  }

  // Makes the block this holder's own, same capacity, keeping AUtiles elements.
  void RendreUnique(int32_t AUtiles) {
    if (!Unique()) Reallouer(AUtiles, EnTete()->Capacite);
  }

  // Writes the slot AIndice of an unshared block: assigns a live slot,
  // constructs the first slot past the live ones.
  template <class V>
  void Ecrire(int32_t AIndice, V&& AValeur) {
    EcrireDans(FDonnees, AIndice, std::forward<V>(AValeur));
  }
  template <class V>
  static void EcrireDans(T* ADonnees, int32_t AIndice, V&& AValeur) {
    if constexpr (Simple) {
      std::construct_at(ADonnees + AIndice, std::forward<V>(AValeur));
    } else {
      TEnTete* entete = EnTeteDe(ADonnees);
      if (AIndice < entete->Vivants) {
        ADonnees[AIndice] = std::forward<V>(AValeur);
      } else {
        std::construct_at(ADonnees + AIndice, std::forward<V>(AValeur));
        ++entete->Vivants;
      }
    }
  }

  T* FDonnees = nullptr;
};

// The forward iterator of the containers: its own reference to the block, the
// count when it was made, and the current position. It sees the elements as
// they were when it was made.
//
// Two protocols: MoveNext/GetCurrent (MoveNext tests, GetCurrent reads and
// advances), and the C++ one (*, ++, == end()) used by range-for.
template <class T>
class TIterateurTableau {
 public:
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using reference = const T&;

  TIterateurTableau() noexcept = default;
  TIterateurTableau(TTableauPartage<T> AElements, int32_t ANombre) noexcept
      : FElements(std::move(AElements)), FNombre(ANombre) {}

  bool MoveNext() const noexcept { return FPosition != FNombre; }
  const T& GetCurrent() noexcept { return FElements.FDonnees[FPosition++]; }

  const T& operator*() const noexcept { return FElements.FDonnees[FPosition]; }
  TIterateurTableau& operator++() noexcept {
    ++FPosition;
    return *this;
  }
  TIterateurTableau operator++(int) noexcept {
    TIterateurTableau avant = *this;
    ++FPosition;
    return avant;
  }
  bool operator==(std::default_sentinel_t) const noexcept { return FPosition == FNombre; }

 private:
  TTableauPartage<T> FElements;
  int32_t FNombre = 0;
  int32_t FPosition = 0;
};

}  // namespace ql
