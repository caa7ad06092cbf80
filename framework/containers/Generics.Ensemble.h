// TypeEnsemble<T>: a set of values kept strictly ascending (no two equal by
// the element type's comparer), with the set algebra.
//
// A value type with copy-on-write storage, as TypeListe: copies share the
// storage until one of them changes. Positions may be negative and then count
// from the end. Every check runs before the set is changed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/containers/Generics.Commun.h"
#include "framework/containers/Generics.Liste.h"
#include "framework/containers/TableauPartage.h"

namespace ql {

template <class T>
class TypeEnsemble {
 public:
  using TIterateurFwd = TIterateurTableau<T>;

  // Below this number of values Assign inserts them one by one; from it on it
  // sorts them and drops the duplicates. Values that need finalization cost
  // more to move, so insertion stays worth it longer.
  static constexpr int32_t FSeuilAffectationUnitaire =
      sizeof(T) <= 8 ? (std::is_trivially_destructible_v<T> ? 60 : 3000)
                     : (std::is_trivially_destructible_v<T> ? 120 : 4000);

  TypeEnsemble() noexcept = default;
  TypeEnsemble(std::initializer_list<T> AElements) { Assign(AElements); }
  explicit TypeEnsemble(std::span<const T> AElements) { Assign(AElements); }

  TypeEnsemble(const TypeEnsemble&) = default;
  TypeEnsemble& operator=(const TypeEnsemble&) = default;
  // A set moved from is left empty, not with a count and no storage.
  TypeEnsemble(TypeEnsemble&& AAutre) noexcept
      : FNombre(std::exchange(AAutre.FNombre, 0)), FElements(std::move(AAutre.FElements)) {}
  TypeEnsemble& operator=(TypeEnsemble&& AAutre) noexcept {
    if (this != &AAutre) {
      FNombre = std::exchange(AAutre.FNombre, 0);
      FElements = std::move(AAutre.FElements);
    }
    return *this;
  }

  // --- The element type's comparer -------------------------------------------

  // Installs the comparer of T for every set of T. Allowed once.
  static void DefinirComparateur(std::unique_ptr<IComparer<T>> AComparateur) {
    TComparateurClasse::Definir(std::move(AComparateur));
  }
  static const IComparer<T>& Comparateur() { return TComparateurClasse::Comparateur(); }
  static int Comparer(const T& A, const T& B) { return TComparateurClasse::Comparer(A, B); }

  // --- Content ----------------------------------------------------------------

  int32_t Nombre() const noexcept { return FNombre; }
  bool IsEmpty() const noexcept { return FNombre == 0; }
  int32_t Capacite() const noexcept { return FElements.Longueur(); }

  // Replaces the content by the values, ascending and without duplicates.
  void Assign(std::span<const T> AElements) {
    const int32_t nombre = TypeListe<T>::NombreDe(AElements.size());
    if (nombre < FSeuilAffectationUnitaire) {
      // Values read from this set's own storage stay alive while it is replaced.
      const TTableauPartage<T> garde =
          FElements.ContientAdresse(AElements.data()) ? FElements : TTableauPartage<T>();
      FNombre = 0;
      FElements.Reallouer(0, nombre);
      for (const T& valeur : AElements) Add(valeur);
    } else {
      AffecterParTri(AElements, nombre);
    }
  }
  void Assign(std::initializer_list<T> AElements) {
    Assign(std::span<const T>(AElements.begin(), AElements.size()));
  }

  // Empties the set and keeps the storage.
  void Clear() noexcept { FNombre = 0; }

  // Grows the storage to at least ALength slots.
  void Grow(int32_t ALength) {
    if (ALength < 0) LeverArgumentNonValide();
    VerifierStockage();
    if (ALength > Capacite()) FElements.Reallouer(FNombre, ALength);
  }

  // --- Reading ----------------------------------------------------------------

  TIterateurFwd GetEnumerator() const {
    VerifierStockage();
    return TIterateurFwd(FElements, FNombre);
  }
  TIterateurFwd begin() const { return GetEnumerator(); }
  std::default_sentinel_t end() const noexcept { return {}; }

  // The N-th smallest element (negative: counted from the largest).
  const T& GetVal(int32_t N) const { return FElements.FDonnees[Position(N)]; }
  const T& operator[](int32_t N) const { return GetVal(N); }

  // The storage itself, shrunk to the count: shared with the set, never
  // changed (the set copies it before its next change).
  TTableauPartage<T> _ItemsByRef() {
    VerifierStockage();
    if (Capacite() != FNombre) FElements.Reallouer(FNombre, FNombre);
    return FElements;
  }

  // A copy of the elements, ascending.
  std::vector<T> Items() const {
    VerifierStockage();
    return std::vector<T>(FElements.FDonnees, FElements.FDonnees + FNombre);
  }

  // Binary search for X among the elements from ABorneInf on: true and its
  // position, or false and the position where X would be inserted. A lower
  // bound outside 0 to Nombre() raises ERangeError (it would read outside
  // the elements).
  bool Dichotomy(const T& X, int32_t& AOuInserer, int32_t ABorneInf) const {
    VerifierStockage();
    if (static_cast<uint32_t>(ABorneInf) > static_cast<uint32_t>(FNombre)) LeverErreurVerificationEtendue();
    return Chercher(FElements.FDonnees, FNombre, X, AOuInserer, ABorneInf);
  }
  bool FindPos(const T& X, int32_t& APos) const { return Dichotomy(X, APos, 0); }

  bool Contains(const T& X) const {
    int32_t position;
    return FNombre > 0 && Dichotomy(X, position, 0);
  }

  // True when the array holds the elements, in order.
  bool IsEqual(std::span<const T> AElements) const {
    VerifierStockage();
    if (AElements.size() != static_cast<std::size_t>(FNombre)) return false;
    return ElementsEgaux(FElements.FDonnees, AElements.data(), FNombre);
  }
  bool IsEqual(std::initializer_list<T> AElements) const {
    return IsEqual(std::span<const T>(AElements.begin(), AElements.size()));
  }

  // True when one of the values is in the set (tested in order).
  bool Intersects(std::span<const T> AElements) const {
    for (const T& valeur : AElements) {
      if (Contains(valeur)) return true;
    }
    return false;
  }
  bool Intersects(std::initializer_list<T> AElements) const {
    return Intersects(std::span<const T>(AElements.begin(), AElements.size()));
  }

  friend bool operator==(const TypeEnsemble& A, const TypeEnsemble& B) {
    A.VerifierStockage();
    B.VerifierStockage();
    return A.FNombre == B.FNombre && ElementsEgaux(A.FElements.data(), B.FElements.data(), A.FNombre);
  }

  friend TypeEnsemble operator+(const TypeEnsemble& A, const TypeEnsemble& B) {
    return Fusionner(A, B, TFusion::Union);
  }
  friend TypeEnsemble operator*(const TypeEnsemble& A, const TypeEnsemble& B) {
    return Fusionner(A, B, TFusion::Intersection);
  }
  friend TypeEnsemble operator^(const TypeEnsemble& A, const TypeEnsemble& B) {
    return Fusionner(A, B, TFusion::DifferenceSymetrique);
  }
  // The elements of A that are not in B.
  // The elements of A that are not in B.
  friend TypeEnsemble operator-(const TypeEnsemble& A, const TypeEnsemble& B) { return Soustraire(A, B); }

  // --- Changes ----------------------------------------------------------------

  // Inserts X at its place unless an equal element is there; true when
  // inserted. A value after the last element is appended without a search.
  bool Add(T X) {
    VerifierStockage();
    if (FNombre == 0 || Comparer(X, FElements.FDonnees[FNombre - 1]) > 0) {
      AjouterEnFin(std::move(X));
      return true;
    }
    int32_t position;
    if (Chercher(FElements.FDonnees, FNombre, X, position, 0)) return false;
    FElements.PreparerAjout(FNombre, 1);
    TypeListe<T>::InsererA(FElements, FNombre, position, std::move(X));
    ++FNombre;
    return true;
  }

  // Union with the set of the values / with AListe; returns how many
  // elements were new.
  int32_t Add(std::span<const T> AElements) { return Add(TypeEnsemble(AElements)); }
  int32_t Add(std::initializer_list<T> AElements) { return Add(TypeEnsemble(AElements)); }
  int32_t Add(const TypeEnsemble& AListe) {
    const int32_t avant = FNombre;
    *this = *this + AListe;
    return FNombre - avant;
  }

  // Removes the element equal to X; true when there was one.
  bool Remove(const T& X) {
    int32_t position;
    if (FNombre == 0 || !FindPos(X, position)) return false;
    SupprimerA(position);
    return true;
  }

  // Difference with the set of the values / with AListe; returns how many
  // elements were removed.
  int32_t Remove(std::span<const T> AElements) { return Remove(TypeEnsemble(AElements)); }
  int32_t Remove(std::initializer_list<T> AElements) { return Remove(TypeEnsemble(AElements)); }
  int32_t Remove(const TypeEnsemble& AListe) {
    const int32_t avant = FNombre;
    *this = *this - AListe;
    return avant - FNombre;
  }

  // Keeps only the elements that are among the values.
  void Intersect(std::span<const T> AElements) { *this = *this * TypeEnsemble(AElements); }
  void Intersect(std::initializer_list<T> AElements) { *this = *this * TypeEnsemble(AElements); }

  // Removes the element at APos and returns it.
  T Delete(int32_t APos) { return SupprimerA(Position(APos)); }

 private:
  enum class TFusion { Union, Intersection, DifferenceSymetrique };

  static bool ElementsEgaux(const T* A, const T* B, int32_t ANombre) {
    if (A == B) return true;
    return AvecComparaison([&](auto AComparer) {
      for (int32_t i = 0; i < ANombre; ++i) {
        if (AComparer(A[i], B[i]) != 0) return false;
      }
      return true;
    });
  }

  template <class FFaire>
  static decltype(auto) AvecComparaison(FFaire&& AFaire) {
    return TComparateurClasse::AvecComparaison(std::forward<FFaire>(AFaire));
  }

  // The binary search of Dichotomy over ANombre ascending elements.
  static bool Chercher(const T* AElements, int32_t ANombre, const T& X, int32_t& AOuInserer, int32_t ABorneInf) {
    return AvecComparaison([&](auto AComparer) {
      int32_t bas = ABorneInf;
      int32_t haut = ANombre - 1;
      while (haut >= bas) {
        const int32_t milieu = static_cast<int32_t>((static_cast<uint32_t>(bas) + static_cast<uint32_t>(haut)) >> 1);
        const int ordre = AComparer(AElements[milieu], X);
        if (ordre < 0) {
          bas = milieu + 1;
        } else if (ordre > 0) {
          haut = milieu - 1;
        } else {
          AOuInserer = milieu;
          return true;
        }
      }
      AOuInserer = bas;
      return false;
    });
  }

  void VerifierStockage() const {
    if (FNombre != 0 && !FElements.EstAssigne()) [[unlikely]] LeverInitialisationManquante();
  }

  int32_t Position(int32_t APosition) const {
    VerifierStockage();
    const int32_t position = APosition < 0 ? APosition + FNombre : APosition;
    if (static_cast<uint32_t>(position) >= static_cast<uint32_t>(FNombre)) [[unlikely]] {
      LeverErreurVerificationEtendue();
    }
    return position;
  }

  // Appends a value known to sort after every element.
  template <class V>
  void AjouterEnFin(V&& AValeur) {
    if (!FElements.PeutEcrireA(FNombre)) [[unlikely]] FElements.PreparerAjout(FNombre, 1);
    FElements.Ecrire(FNombre, std::forward<V>(AValeur));
    ++FNombre;
  }

  T SupprimerA(int32_t APosition) {
    FElements.RendreUnique(FNombre);
    T* elements = FElements.Donnees();
    T resultat = std::move(elements[APosition]);
    std::move(elements + APosition + 1, elements + FNombre, elements + APosition);
    --FNombre;
    return resultat;
  }

  // Assign from the threshold on: sorts a copy of the values and drops the
  // duplicates in place (the first of each run of equal values is kept).
  void AffecterParTri(std::span<const T> AElements, int32_t ANombre) {
    TTableauPartage<T> elements = TTableauPartage<T>::Copie(ANombre, {AElements});
    T* donnees = elements.Donnees();
    const int32_t gardes = AvecComparaison([&](auto AComparer) {
      std::sort(donnees, donnees + ANombre, [&](const T& A, const T& B) { return AComparer(A, B) < 0; });
      const T* fin = std::unique(donnees, donnees + ANombre,
                                 [&](const T& A, const T& B) { return AComparer(A, B) == 0; });
      return static_cast<int32_t>(fin - donnees);
    });
    FElements = std::move(elements);
    FNombre = gardes;
  }

  // Each element of A searched in B from where the previous one was: both are
  // ascending, so the window only moves forward.
  static TypeEnsemble Soustraire(const TypeEnsemble& A, const TypeEnsemble& B) {
    A.VerifierStockage();
    B.VerifierStockage();
    TypeEnsemble resultat;
    if (A.FNombre == 0) return resultat;
    resultat.FElements = TTableauPartage<T>::Allouer(A.FNombre);
    int32_t depuis = 0;
    for (int32_t i = 0; i < A.FNombre; ++i) {
      const T& element = A.FElements.FDonnees[i];
      if (!Chercher(B.FElements.FDonnees, B.FNombre, element, depuis, depuis)) resultat.AjouterEnFin(element);
    }
    return resultat;
  }

  // Union, intersection or symmetric difference of two ascending sets.
  static TypeEnsemble Fusionner(const TypeEnsemble& A, const TypeEnsemble& B, TFusion AFusion) {
    A.VerifierStockage();
    B.VerifierStockage();
    const int32_t capacite = AFusion == TFusion::Intersection
                                 ? std::max(A.FNombre, B.FNombre)
                                 : TypeListe<T>::NombreDe(int64_t{A.FNombre} + B.FNombre);
    TypeEnsemble resultat;
    if (capacite == 0) return resultat;
    resultat.FElements = TTableauPartage<T>::Allouer(capacite);
    const bool prendSeuls = AFusion != TFusion::Intersection;
    const bool prendCommuns = AFusion != TFusion::DifferenceSymetrique;
    const T* a = A.FElements.FDonnees;
    const T* b = B.FElements.FDonnees;
    int32_t i = 0;
    int32_t j = 0;
    AvecComparaison([&](auto AComparer) {
      while (i < A.FNombre && j < B.FNombre) {
        const int ordre = AComparer(a[i], b[j]);
        if (ordre < 0) {
          if (prendSeuls) resultat.AjouterEnFin(a[i]);
          ++i;
        } else if (ordre > 0) {
          if (prendSeuls) resultat.AjouterEnFin(b[j]);
          ++j;
        } else {
          if (prendCommuns) resultat.AjouterEnFin(a[i]);
          ++i;
          ++j;
        }
      }
    });
    if (prendSeuls) {
      for (; i < A.FNombre; ++i) resultat.AjouterEnFin(a[i]);
      for (; j < B.FNombre; ++j) resultat.AjouterEnFin(b[j]);
    }
    return resultat;
  }

  int32_t FNombre = 0;
  TTableauPartage<T> FElements;

  // Class-level state of T. No comparer installed: the containers' initial
  // comparison of T, called inline.
  using TComparateurClasse = TComparateurDeConteneur<TypeEnsemble, T>;
};

}  // namespace ql
