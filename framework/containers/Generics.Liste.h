// TypeListe<T>: an ordered list of values that remembers whether its elements
// are known to be ascending, and then searches them by binary search.
//
// A value type: copying a list copies its count and flag and shares the
// storage; the first change made through a copy gives it storage of its own
// (copy-on-write), so no change is ever seen through another copy or a running
// iterator.
//
// Positions may be negative and then count from the end (-1 is the last
// element). Every check runs before the list is changed.
//
// Appending is as cheap as storing the value: whether the appended values
// keep the list ascending is checked at the first operation that needs to
// know (NonTrie, IndiceDe, Trier, any other change...), once per value, with
// the same result as checking each value against the previous last one as it
// is appended.
//
// Every ordering and equality test goes through the element type's comparer:
// the default order of T (the user's locale for strings) until
// DefinirComparateur installs another, once per element type.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/containers/Generics.Commun.h"
#include "framework/containers/TableauPartage.h"

namespace ql {

template <class T>
class TypeListe {
 public:
  using TIterateurFwd = TIterateurTableau<T>;

  TypeListe() noexcept = default;
  // The values appended in order (FNonTrie as appending sets it).
  TypeListe(std::initializer_list<T> AValeurs) { AjouterTableau(AValeurs); }
  // A copy of the array; not known to be ascending.
  explicit TypeListe(const std::vector<T>& ATableau) { AffecterTableau(ATableau); }

  // A copy shares the storage: neither list owns it alone any more.
  TypeListe(const TypeListe& AAutre) noexcept
      : FNombre(AAutre.FNombre),
        FNonTrie(AAutre.FNonTrie.load(std::memory_order_relaxed)),
        FElements(AAutre.Partager()),
        FOrdreVerifie(AAutre.FOrdreVerifie.load(std::memory_order_acquire)) {}
  TypeListe& operator=(const TypeListe& AAutre) noexcept {
    if (this != &AAutre) {
      FElements = AAutre.Partager();
      FNombre = AAutre.FNombre;
      FNonTrie.store(AAutre.FNonTrie.load(std::memory_order_relaxed), std::memory_order_relaxed);
      FOrdreVerifie.store(AAutre.FOrdreVerifie.load(std::memory_order_acquire), std::memory_order_relaxed);
      OublierExclusivite();
    }
    return *this;
  }
  // A list moved from is left empty, not with a count and no storage.
  TypeListe(TypeListe&& AAutre) noexcept
      : FNombre(std::exchange(AAutre.FNombre, 0)),
        FNonTrie(AAutre.FNonTrie.exchange(false, std::memory_order_relaxed)),
        FElements(std::move(AAutre.FElements)),
        FOrdreVerifie(AAutre.FOrdreVerifie.exchange(0, std::memory_order_relaxed)),
        FCapaciteExclusive(AAutre.FCapaciteExclusive.exchange(0, std::memory_order_relaxed)) {}
  TypeListe& operator=(TypeListe&& AAutre) noexcept {
    if (this != &AAutre) {
      FNombre = std::exchange(AAutre.FNombre, 0);
      FNonTrie.store(AAutre.FNonTrie.exchange(false, std::memory_order_relaxed), std::memory_order_relaxed);
      FElements = std::move(AAutre.FElements);
      FOrdreVerifie.store(AAutre.FOrdreVerifie.exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
      FCapaciteExclusive.store(AAutre.FCapaciteExclusive.exchange(0, std::memory_order_relaxed),
                               std::memory_order_relaxed);
    }
    return *this;
  }

  // --- The element type's comparer -------------------------------------------

  // Installs the comparer of T for every list of T. Allowed once.
  static void DefinirComparateur(std::unique_ptr<IComparer<T>> AComparateur) {
    TComparateurClasse::Definir(std::move(AComparateur));
  }
  static const IComparer<T>& Comparateur() { return TComparateurClasse::Comparateur(); }
  static int Comparer(const T& A, const T& B) { return TComparateurClasse::Comparer(A, B); }

  // --- Content ----------------------------------------------------------------

  int32_t Nombre() const noexcept { return FNombre; }
  bool EstVide() const noexcept { return FNombre == 0; }
  // Set when the elements are not known to be ascending.
  bool NonTrie() const { return EtatNonTrie(); }
  int32_t Capacite() const noexcept { return FElements.Longueur(); }

  // Replaces the content by a copy of the array; not known to be ascending.
  void AffecterTableau(std::span<const T> ATableau) {
    const int32_t nombre = NombreDe(ATableau.size());
    FElements = nombre > 0 ? TTableauPartage<T>::Copie(nombre, {ATableau}) : TTableauPartage<T>();
    OublierExclusivite();
    FNombre = nombre;
    FixerNonTrie(true);
  }

  // Empties the list and keeps the storage.
  void Vider() noexcept {
    FNombre = 0;
    FixerNonTrie(false);
  }

  // Sets the count: new elements are default values, dropped slots are reset
  // to the default value; then the list is not known to be ascending (n > 1).
  void SetNombre(int32_t ANombre) {
    if (ANombre < 0) LeverArgumentNonValide();
    VerifierStockage();
    if (ANombre > Capacite()) {
      FElements.Reallouer(std::min(FNombre, ANombre), ANombre);
    } else if (ANombre != FNombre) {
      FElements.RendreUnique(FNombre);
    }
    for (int32_t i = FNombre; i < ANombre; ++i) FElements.Ecrire(i, T{});
    for (int32_t i = ANombre; i < FNombre; ++i) FElements.Donnees()[i] = T{};
    FNombre = ANombre;
    FixerNonTrie(ANombre > 1);
  }

  // Grows the storage to ACapacite slots; never shrinks it.
  void SetCapacite(int32_t ACapacite) {
    if (ACapacite < 0) LeverArgumentNonValide();
    VerifierStockage();
    if (ACapacite > Capacite()) FElements.Reallouer(FNombre, ACapacite);
  }

  // Shrinks the storage to the count (no storage when empty).
  void Compacter() {
    VerifierStockage();
    if (Capacite() != FNombre) FElements.Reallouer(FNombre, FNombre);
    OublierExclusivite();
  }

  // --- Reading ----------------------------------------------------------------

  TIterateurFwd GetEnumerator() const {
    VerifierStockage();
    return TIterateurFwd(Partager(), FNombre);
  }
  TIterateurFwd begin() const { return GetEnumerator(); }
  std::default_sentinel_t end() const noexcept { return {}; }

  const T& GetElement(int32_t APosition) const { return FElements.FDonnees[Position(APosition)]; }
  const T& operator[](int32_t APosition) const { return GetElement(APosition); }

  // The storage itself, shrunk to the count: shared with the list, never
  // changed (the list copies it before its next change).
  TTableauPartage<T> GetElements() {
    Compacter();
    return Partager();
  }

  // A copy of the elements.
  std::vector<T> CopieElements() const {
    VerifierStockage();
    return std::vector<T>(FElements.FDonnees, FElements.FDonnees + FNombre);
  }

  // Position of the first element equal to AValeur (binary search on an
  // ascending list of 8 elements or more); ~Nombre() when there is none.
  int32_t IndiceDe(const T& AValeur) const {
    VerifierStockage();
    const T* elements = FElements.FDonnees;
    const int32_t nombre = FNombre;
    return AvecComparaison([&](auto AComparer) -> int32_t {
      if (nombre < 8 || EtatNonTrie()) {
        for (int32_t i = 0; i < nombre; ++i) {
          if (AComparer(elements[i], AValeur) == 0) return i;
        }
        return ~nombre;
      }
      int32_t bas = 0;
      int32_t haut = nombre;
      while (bas < haut) {
        const int32_t milieu = static_cast<int32_t>((static_cast<uint32_t>(bas) + static_cast<uint32_t>(haut)) >> 1);
        if (AComparer(elements[milieu], AValeur) < 0) {
          bas = milieu + 1;
        } else {
          haut = milieu;
        }
      }
      return bas < nombre && AComparer(elements[bas], AValeur) == 0 ? bas : ~nombre;
    });
  }

  // Position of the last element equal to AValeur, searched from the end;
  // ~Nombre() when there is none.
  int32_t DernierIndiceDe(const T& AValeur) const {
    VerifierStockage();
    const T* elements = FElements.FDonnees;
    return AvecComparaison([&](auto AComparer) -> int32_t {
      for (int32_t i = FNombre - 1; i >= 0; --i) {
        if (AComparer(elements[i], AValeur) == 0) return i;
      }
      return ~FNombre;
    });
  }

  bool Contient(const T& AValeur) const { return IndiceDe(AValeur) >= 0; }

  // Same count and elements pairwise equal, in order.
  bool EgalTableau(std::span<const T> ATableau) const {
    VerifierStockage();
    if (ATableau.size() != static_cast<std::size_t>(FNombre)) return false;
    return ElementsEgaux(FElements.FDonnees, ATableau.data(), FNombre);
  }
  bool EgalTableau(std::initializer_list<T> ATableau) const {
    return EgalTableau(std::span<const T>(ATableau.begin(), ATableau.size()));
  }

  friend bool operator==(const TypeListe& A, const TypeListe& B) {
    A.VerifierStockage();
    B.VerifierStockage();
    if (A.FNombre != B.FNombre) return false;
    return ElementsEgaux(A.FElements.data(), B.FElements.data(), A.FNombre);
  }

  // The left elements then the right ones.
  friend TypeListe operator+(const TypeListe& A, const TypeListe& B) { return Concatener(A, B); }

  // --- Changes ----------------------------------------------------------------

  // Replaces the element at APosition; an ascending list stops being known as
  // such when the value sorts before its predecessor or after its successor.
  void SetElement(int32_t APosition, T AValeur) {
    const int32_t position = static_cast<int32_t>(Position(APosition));
    const bool nonTrie = EtatNonTrie() || RompOrdre(AValeur, position, position + 1);
    FElements.RendreUnique(FNombre);
    FElements.Donnees()[position] = std::move(AValeur);
    FixerNonTrie(nonTrie);
  }

  // Appends AValeur; the list stops being known as ascending when the value
  // sorts before the previous last element (checked at the first need).
  void Ajouter(T AValeur) {
    const int32_t nombre = FNombre;
    if (nombre >= FCapaciteExclusive.load(std::memory_order_relaxed)) [[unlikely]] PreparerAjoutExclusif();
    TTableauPartage<T>::EcrireDans(FElements.FDonnees, nombre, std::move(AValeur));
    FNombre = nombre + 1;
  }

  // Appends each value as Ajouter does, growing once.
  void AjouterTableau(std::span<const T> AValeurs) {
    VerifierStockage();
    if (AValeurs.empty()) return;
    // Values read from this list's own storage stay alive while it is replaced.
    const TTableauPartage<T> garde = FElements.ContientAdresse(AValeurs.data()) ? Partager() : TTableauPartage<T>();
    FElements.PreparerAjout(FNombre, NombreDe(AValeurs.size()));
    FCapaciteExclusive.store(FElements.Longueur(), std::memory_order_relaxed);
    for (const T& valeur : AValeurs) {
      FElements.Ecrire(FNombre, valeur);
      ++FNombre;
    }
  }
  void AjouterTableau(std::initializer_list<T> AValeurs) {
    AjouterTableau(std::span<const T>(AValeurs.begin(), AValeurs.size()));
  }

  void AjouterListe(const TypeListe& AListe) {
    const TypeListe source = AListe;  // holds the storage when AListe is this list
    source.VerifierStockage();
    AjouterTableau(source.Vue());
  }

  // Inserts AValeur before APosition (Nombre() appends), then applies the
  // SetElement rule.
  void Inserer(int32_t APosition, T AValeur) {
    VerifierStockage();
    int32_t position = APosition < 0 ? APosition + FNombre : APosition;
    if (static_cast<uint32_t>(position) > static_cast<uint32_t>(FNombre)) LeverErreurVerificationEtendue();
    const bool nonTrie = EtatNonTrie() || RompOrdre(AValeur, position, position);
    FElements.PreparerAjout(FNombre, 1);
    InsererA(FElements, FNombre, position, std::move(AValeur));
    ++FNombre;
    FixerNonTrie(nonTrie);
  }

  // Removes the element at APosition and returns it.
  T Extraire(int32_t APosition) {
    const int32_t position = static_cast<int32_t>(Position(APosition));
    const bool nonTrie = EtatNonTrie();  // the removal must not hide an earlier break
    FElements.RendreUnique(FNombre);
    T* elements = FElements.Donnees();
    T resultat = std::move(elements[position]);
    std::move(elements + position + 1, elements + FNombre, elements + position);
    --FNombre;
    FixerNonTrie(nonTrie);
    return resultat;
  }

  // Moves the element at ADe to AVers, shifting those between. The list is
  // then no longer known to be ascending (unless the two are equal: nothing
  // happens).
  void Deplacer(int32_t ADe, int32_t AVers) {
    const int32_t de = static_cast<int32_t>(Position(ADe));
    const int32_t vers = static_cast<int32_t>(Position(AVers));
    if (de == vers) return;
    FElements.RendreUnique(FNombre);
    T* elements = FElements.Donnees();
    if (de < vers) {
      std::rotate(elements + de, elements + de + 1, elements + vers + 1);
    } else {
      std::rotate(elements + vers, elements + de, elements + de + 1);
    }
    FixerNonTrie(true);
  }

  // Removes the first (or, from the end, the last) element equal to AValeur;
  // returns its position, or the negative not-found value of IndiceDe.
  int32_t Supprimer(const T& AValeur, bool ADepuisLaFin = false) {
    const int32_t position = ADepuisLaFin ? DernierIndiceDe(AValeur) : IndiceDe(AValeur);
    if (position >= 0) Extraire(position);
    return position;
  }

  // Removes every element equal to AValeur; the kept ones make a fresh list
  // (which recomputes whether it is ascending). Returns how many were removed.
  int32_t SupprimerTout(const T& AValeur) {
    VerifierStockage();
    TypeListe gardes;
    int32_t supprimes = 0;
    AvecComparaison([&](auto AComparer) {
      for (int32_t i = 0; i < FNombre; ++i) {
        const T& element = FElements.FDonnees[i];
        if (AComparer(element, AValeur) == 0) {
          ++supprimes;
        } else {
          gardes.Ajouter(element);
        }
      }
    });
    *this = std::move(gardes);
    return supprimes;
  }

  // Supprimer of each value in turn: one equal element removed per value.
  void SupprimerTableau(std::span<const T> AValeurs, bool ADepuisLaFin = false) {
    // Values read from this list's own storage stay alive while it is changed.
    const TTableauPartage<T> garde = FElements.ContientAdresse(AValeurs.data()) ? Partager() : TTableauPartage<T>();
    for (const T& valeur : AValeurs) Supprimer(valeur, ADepuisLaFin);
  }
  void SupprimerTableau(std::initializer_list<T> AValeurs, bool ADepuisLaFin = false) {
    SupprimerTableau(std::span<const T>(AValeurs.begin(), AValeurs.size()), ADepuisLaFin);
  }

  // Sorts by the type's comparer (unstable); does nothing on a list known to
  // be ascending.
  void Trier() {
    if (FNombre <= 1 || !EtatNonTrie()) return;
    PreparerTri();
    AvecComparaison([&](auto AComparer) {
      std::sort(FElements.Donnees(), FElements.Donnees() + FNombre,
                [&](const T& A, const T& B) { return AComparer(A, B) < 0; });
    });
    FixerNonTrie(false);
  }

  // Sorts by AComparaison (negative, 0, positive; unstable). The list is not
  // ascending by the type's comparer afterwards, so searches go linear.
  template <class FComparaison>
  void Trier(FComparaison&& AComparaison) {
    if constexpr (std::is_constructible_v<bool, FComparaison&>) {
      if (!AComparaison) return Trier();  // an empty function: no comparison given
    }
    if (FNombre <= 1) return;
    PreparerTri();
    std::sort(FElements.Donnees(), FElements.Donnees() + FNombre,
              [&](const T& A, const T& B) { return AComparaison(A, B) < 0; });
    FixerNonTrie(true);
  }

 private:
  template <class>
  friend class TypeEnsemble;

  // A count that fits a list; more raises as an invalid argument.
  static int32_t NombreDe(int64_t ANombre) {
    if (ANombre > std::numeric_limits<int32_t>::max()) LeverArgumentNonValide();
    return static_cast<int32_t>(ANombre);
  }
  static int32_t NombreDe(std::size_t ANombre) {
    if (ANombre > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) LeverArgumentNonValide();
    return static_cast<int32_t>(ANombre);
  }

  template <class FFaire>
  static decltype(auto) AvecComparaison(FFaire&& AFaire) {
    return TComparateurClasse::AvecComparaison(std::forward<FFaire>(AFaire));
  }

  static bool ElementsEgaux(const T* A, const T* B, int32_t ANombre) {
    if (A == B) return true;
    return AvecComparaison([&](auto AComparer) {
      for (int32_t i = 0; i < ANombre; ++i) {
        if (AComparer(A[i], B[i]) != 0) return false;
      }
      return true;
    });
  }

  // The elements, as an array.
  std::span<const T> Vue() const noexcept { return {FElements.FDonnees, static_cast<std::size_t>(FNombre)}; }

  // Ascending only when both are and the left's last element does not sort
  // after the right's first one.
  static TypeListe Concatener(const TypeListe& A, const TypeListe& B) {
    A.VerifierStockage();
    B.VerifierStockage();
    TypeListe resultat;
    const int32_t nombre = NombreDe(int64_t{A.FNombre} + B.FNombre);
    if (nombre == 0) return resultat;
    resultat.FElements = TTableauPartage<T>::Copie(nombre, {A.Vue(), B.Vue()});
    resultat.FNombre = nombre;
    resultat.FixerNonTrie(A.EtatNonTrie() || B.EtatNonTrie() ||
                          (A.FNombre > 0 && B.FNombre > 0 &&
                           Comparer(A.FElements.data()[A.FNombre - 1], B.FElements.data()[0]) > 0));
    return resultat;
  }

  // FNonTrie, brought up to date with the values appended since it was last.
  bool EtatNonTrie() const {
    const int32_t verifies = FOrdreVerifie.load(std::memory_order_acquire);
    if (verifies != FNombre && !FNonTrie.load(std::memory_order_relaxed)) VerifierAjouts(verifies);
    return FNonTrie.load(std::memory_order_relaxed);
  }

  // The append rule applied to the elements from ADepuis on: each against
  // the one before it. Const lists may do it too, so both fields are atomic;
  // whoever does it finds the same answer.
  void VerifierAjouts(int32_t ADepuis) const {
    VerifierStockage();
    const T* elements = FElements.FDonnees;
    const int32_t nombre = FNombre;
    const bool rompu = AvecComparaison([&](auto AComparer) {
      for (int32_t i = std::max(ADepuis, 1); i < nombre; ++i) {
        if (AComparer(elements[i], elements[i - 1]) < 0) return true;
      }
      return false;
    });
    if (rompu) FNonTrie.store(true, std::memory_order_relaxed);
    FOrdreVerifie.store(nombre, std::memory_order_release);
  }

  // Sets FNonTrie for the whole list, once the count is final.
  void FixerNonTrie(bool ANonTrie) noexcept {
    FNonTrie.store(ANonTrie, std::memory_order_relaxed);
    FOrdreVerifie.store(FNombre, std::memory_order_relaxed);
  }

  // A container with elements but no storage was never initialised.
  void VerifierStockage() const {
    if (FNombre != 0 && !FElements.EstAssigne()) [[unlikely]] LeverInitialisationManquante();
  }

  // APosition checked and, when negative, counted from the end. Unsigned, so
  // that indexing with it needs no sign extension.
  uint32_t Position(int32_t APosition) const {
    if (static_cast<uint32_t>(APosition) < static_cast<uint32_t>(FNombre)) [[likely]] {
      if (!FElements.EstAssigne()) [[unlikely]] LeverInitialisationManquante();
      return static_cast<uint32_t>(APosition);
    }
    return static_cast<uint32_t>(PositionDepuisLaFin(APosition));
  }

  // The rest of Position: a negative position, or a position out of range.
  int32_t PositionDepuisLaFin(int32_t APosition) const {
    VerifierStockage();
    const int32_t position = APosition < 0 ? APosition + FNombre : APosition;
    if (static_cast<uint32_t>(position) >= static_cast<uint32_t>(FNombre)) LeverErreurVerificationEtendue();
    return position;
  }

  // Whether AValeur placed between the elements at APrecedent - 1 and ASuivant
  // breaks the ascending order.
  bool RompOrdre(const T& AValeur, int32_t APrecedent, int32_t ASuivant) const {
    const T* elements = FElements.FDonnees;
    return (APrecedent > 0 && Comparer(AValeur, elements[APrecedent - 1]) < 0) ||
           (ASuivant < FNombre && Comparer(AValeur, elements[ASuivant]) > 0);
  }

  // The storage shrunk to the count, or made this list's own at that size.
  void PreparerTri() {
    VerifierStockage();
    if (Capacite() != FNombre) {
      FElements.Reallouer(FNombre, FNombre);
      OublierExclusivite();
    } else {
      FElements.RendreUnique(FNombre);
    }
  }

  // Ajouter when the storage is not known to be this list's own with room:
  // checks it, makes it so, and remembers it for the next appends.
  [[gnu::noinline]] void PreparerAjoutExclusif() {
    VerifierStockage();
    FElements.PreparerAjout(FNombre, 1);
    FCapaciteExclusive.store(FElements.Longueur(), std::memory_order_relaxed);
  }

  // The storage for another holder (a copy, an iterator, a returned array):
  // from now on this list no longer knows it as its own.
  TTableauPartage<T> Partager() const noexcept {
    OublierExclusivite();
    return FElements;
  }
  void OublierExclusivite() const noexcept { FCapaciteExclusive.store(0, std::memory_order_relaxed); }

  // Inserts into an unshared storage holding ANombre elements and room for
  // one more, shifting the rest up.
  static void InsererA(TTableauPartage<T>& AElements, int32_t ANombre, int32_t APosition, T&& AValeur) {
    if (APosition == ANombre) {
      AElements.Ecrire(ANombre, std::move(AValeur));
      return;
    }
    T* elements = AElements.Donnees();
    AElements.Ecrire(ANombre, std::move(elements[ANombre - 1]));
    std::move_backward(elements + APosition, elements + ANombre - 1, elements + ANombre);
    elements[APosition] = std::move(AValeur);
  }

  int32_t FNombre = 0;
  mutable std::atomic<bool> FNonTrie{false};
  TTableauPartage<T> FElements;
  // How many leading elements FNonTrie accounts for; the values appended
  // after them are checked at the first need.
  mutable std::atomic<int32_t> FOrdreVerifie{0};
  // Appends below this count need no check: the storage is this list's own
  // (not shared) and has that many slots. 0 when not known. Only the
  // operations that share or shrink the storage lower it; growing and
  // copying the storage for this list keep it true.
  mutable std::atomic<int32_t> FCapaciteExclusive{0};

  // Class-level state of T. No comparer installed: the containers' initial
  // comparison of T, called inline.
  using TComparateurClasse = TComparateurDeConteneur<TypeListe, T>;
};

}  // namespace ql
