// Stable merge sort of a range of a random-access sequence: TimSort, the
// adaptive natural merge sort. Runs already in order (ascending, or strictly
// descending and then reversed) are found and extended to a minimum length by
// binary insertion, kept on a stack whose lengths follow the collapse rule,
// and merged with galloping when one run keeps winning.
//
// The comparison is a function object answering a negative number, 0 or a
// positive number as its first argument is below, equal to or above its
// second. Equal elements keep their order.
//
// Elements are moved, never copied. Should the comparison throw, or turn out
// not to be a consistent order, the range is left holding every one of its
// elements (in some order), and nothing outside it is read or written.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <ranges>
#include <type_traits>
#include <utility>

#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(MergeSort_RS_DebutApresFin, u"fromIndex > toIndex")
QL_RESOURCESTRING(MergeSort_RS_DebutNegatif, u"fromIndex < 0")
QL_RESOURCESTRING(MergeSort_RS_FinApresLongueur, u"toIndex > arrayLen")
QL_RESOURCESTRING(MergeSort_RS_ContratComparaisonViole, u"Comparison method violates its general contract!")

// A three-way comparison of two elements of type T.
template <typename C, typename T>
concept ComparaisonTri = requires(C& ACompare, const T& A, const T& B) {
  { ACompare(A, B) < 0 } -> std::convertible_to<bool>;
  { ACompare(A, B) > 0 } -> std::convertible_to<bool>;
};

namespace detail {

// Raises Exception when [AIndexDebut, AIndexFin) is not a range of a sequence
// of ALongueur elements.
void VerifierBornesTri(int32_t AIndexDebut, int32_t AIndexFin, int64_t ALongueur);

[[noreturn]] void LeverContratComparaisonViole();

// The length below which a run is extended by binary insertion, for a range
// of ALongueur >= 32 elements: between 16 and 32, chosen so that the range
// splits into a power of two of runs, or slightly fewer.
int32_t LongueurRunMinimale(int32_t ALongueur);

// The next offset of a gallop: 1, 3, 7, 15..., AMaximum once it would overflow.
inline int32_t OffsetGalopSuivant(int32_t AOffset, int32_t AMaximum) {
  return AOffset <= (INT32_MAX - 1) / 2 ? AOffset * 2 + 1 : AMaximum;
}

// Length of the run starting at ALo (ALo < AHi); a strictly descending run is
// reversed in place, so that equal elements are never swapped.
template <typename It, typename C>
int32_t CompterRunEtRendreCroissant(It A, int32_t ALo, int32_t AHi, C& ACompare) {
  int32_t fin = ALo + 1;
  if (fin == AHi) return 1;
  if (ACompare(A[fin++], A[ALo]) < 0) {
    while (fin < AHi && ACompare(A[fin], A[fin - 1]) < 0) ++fin;
    std::reverse(A + ALo, A + fin);
  } else {
    while (fin < AHi && !(ACompare(A[fin], A[fin - 1]) < 0)) ++fin;
  }
  return fin - ALo;
}

// Sorts [ALo, AHi) whose part [ALo, ADebut) is already sorted: each further
// element goes after its equals in the sorted part, found by binary search.
// The search compares the element in place, and it is moved only once its
// place is known, so a throwing comparison loses nothing.
template <typename It, typename C>
void TriInsertionBinaire(It A, int32_t ALo, int32_t AHi, int32_t ADebut, C& ACompare) {
  if (ADebut == ALo) ++ADebut;
  for (; ADebut < AHi; ++ADebut) {
    int32_t gauche = ALo;
    int32_t droite = ADebut;
    while (gauche < droite) {
      const int32_t milieu = static_cast<int32_t>(static_cast<uint32_t>(gauche + droite) >> 1);
      if (ACompare(A[ADebut], A[milieu]) < 0)
        droite = milieu;
      else
        gauche = milieu + 1;
    }
    auto pivot = std::move(A[ADebut]);
    switch (ADebut - gauche) {
      case 2:
        A[gauche + 2] = std::move(A[gauche + 1]);
        [[fallthrough]];
      case 1:
        A[gauche + 1] = std::move(A[gauche]);
        break;
      default:
        std::move_backward(A + gauche, A + ADebut, A + ADebut + 1);
    }
    A[gauche] = std::move(pivot);
  }
}

// Leftmost position of the sorted block [ABase, ABase + ALongueur) where
// AClef can go (before its equals), searched from AIndice: exponential steps
// away from the hint, then a binary search in the last interval.
template <typename T, typename It, typename C>
int32_t GalopGauche(const T& AClef, It ABase, int32_t ALongueur, int32_t AIndice, C& ACompare) {
  int32_t dernier = 0;
  int32_t offset = 1;
  if (ACompare(AClef, ABase[AIndice]) > 0) {
    // Towards the end, until ABase[AIndice + dernier] < AClef <= ABase[AIndice + offset].
    const int32_t maximum = ALongueur - AIndice;
    while (offset < maximum && ACompare(AClef, ABase[AIndice + offset]) > 0) {
      dernier = offset;
      offset = OffsetGalopSuivant(offset, maximum);
    }
    if (offset > maximum) offset = maximum;
    dernier += AIndice;
    offset += AIndice;
  } else {
    // Towards the start, until ABase[AIndice - offset] < AClef <= ABase[AIndice - dernier].
    const int32_t maximum = AIndice + 1;
    while (offset < maximum && !(ACompare(AClef, ABase[AIndice - offset]) > 0)) {
      dernier = offset;
      offset = OffsetGalopSuivant(offset, maximum);
    }
    if (offset > maximum) offset = maximum;
    const int32_t ancien = dernier;
    dernier = AIndice - offset;
    offset = AIndice - ancien;
  }
  // ABase[dernier] < AClef <= ABase[offset]: binary search in between.
  ++dernier;
  while (dernier < offset) {
    const int32_t milieu = dernier + ((offset - dernier) >> 1);
    if (ACompare(AClef, ABase[milieu]) > 0)
      dernier = milieu + 1;
    else
      offset = milieu;
  }
  return offset;
}

// Rightmost position of the sorted block where AClef can go (after its
// equals), searched the same way.
template <typename T, typename It, typename C>
int32_t GalopDroite(const T& AClef, It ABase, int32_t ALongueur, int32_t AIndice, C& ACompare) {
  int32_t dernier = 0;
  int32_t offset = 1;
  if (ACompare(AClef, ABase[AIndice]) < 0) {
    // Towards the start, until ABase[AIndice - offset] <= AClef < ABase[AIndice - dernier].
    const int32_t maximum = AIndice + 1;
    while (offset < maximum && ACompare(AClef, ABase[AIndice - offset]) < 0) {
      dernier = offset;
      offset = OffsetGalopSuivant(offset, maximum);
    }
    if (offset > maximum) offset = maximum;
    const int32_t ancien = dernier;
    dernier = AIndice - offset;
    offset = AIndice - ancien;
  } else {
    // Towards the end, until ABase[AIndice + dernier] <= AClef < ABase[AIndice + offset].
    const int32_t maximum = ALongueur - AIndice;
    while (offset < maximum && !(ACompare(AClef, ABase[AIndice + offset]) < 0)) {
      dernier = offset;
      offset = OffsetGalopSuivant(offset, maximum);
    }
    if (offset > maximum) offset = maximum;
    dernier += AIndice;
    offset += AIndice;
  }
  // ABase[dernier] <= AClef < ABase[offset]: binary search in between.
  ++dernier;
  while (dernier < offset) {
    const int32_t milieu = dernier + ((offset - dernier) >> 1);
    if (ACompare(AClef, ABase[milieu]) < 0)
      offset = milieu;
    else
      dernier = milieu + 1;
  }
  return offset;
}

// The state of one sort of 32 elements or more: the comparison, the gallop
// threshold, the temporary storage of merges and the stack of pending runs.
template <typename T, typename It, typename C>
class TEtatTriFusion {
 public:
  static constexpr int32_t SeuilGalopInitial = 7;
  static constexpr int32_t CapaciteInterne = 256;
  // With lengths below 2^31 the collapse rule keeps far fewer runs pending.
  static constexpr int32_t RunsMaximum = 85;

  TEtatTriFusion(It ATableau, C& ACompare) : FTableau(ATableau), FComparaison(ACompare) {}
  ~TEtatTriFusion() { LibererBlocTas(); }
  TEtatTriFusion(const TEtatTriFusion&) = delete;
  TEtatTriFusion& operator=(const TEtatTriFusion&) = delete;

  void Trier(int32_t ALo, int32_t AHi) {
    int32_t restant = AHi - ALo;
    const int32_t runMinimal = LongueurRunMinimale(restant);
    do {
      int32_t longueur = CompterRunEtRendreCroissant(FTableau, ALo, AHi, FComparaison);
      if (longueur < runMinimal) {
        const int32_t force = std::min(restant, runMinimal);
        TriInsertionBinaire(FTableau, ALo, ALo + force, ALo + longueur, FComparaison);
        longueur = force;
      }
      Empiler(ALo, longueur);
      Fusionner();
      ALo += longueur;
      restant -= longueur;
    } while (restant != 0);
    ForcerFusion();
  }

 private:
  It FTableau;
  C& FComparaison;
  int32_t FSeuilGalop = SeuilGalopInitial;
  T* FBlocTas = nullptr;
  T* FBloc = reinterpret_cast<T*>(FBlocInterne);
  int32_t FCapacite = CapaciteInterne;
  int32_t FNombreRuns = 0;
  std::array<int32_t, RunsMaximum> FBaseRuns;
  std::array<int32_t, RunsMaximum> FLongueurRuns;
  alignas(T) std::byte FBlocInterne[CapaciteInterne * sizeof(T)];

  void Empiler(int32_t ABase, int32_t ALongueur) {
    FBaseRuns[FNombreRuns] = ABase;
    FLongueurRuns[FNombreRuns] = ALongueur;
    ++FNombreRuns;
  }

  // Merges the top runs until the lengths, from the top, are each below the
  // one under them and below the sum of the two under them.
  void Fusionner() {
    const auto& l = FLongueurRuns;
    while (FNombreRuns > 1) {
      int32_t n = FNombreRuns - 2;
      if (n > 0 && l[n - 1] <= l[n] + l[n + 1]) {
        if (l[n - 1] < l[n + 1]) --n;
        FusionnerA(n);
      } else if (l[n] <= l[n + 1]) {
        FusionnerA(n);
      } else {
        break;
      }
    }
  }

  // Merges every pending run, once the whole range has been pushed.
  void ForcerFusion() {
    const auto& l = FLongueurRuns;
    while (FNombreRuns > 1) {
      int32_t n = FNombreRuns - 2;
      if (n > 0 && l[n - 1] < l[n + 1]) --n;
      FusionnerA(n);
    }
  }

  // Merges the runs AIndice and AIndice + 1 of the stack.
  void FusionnerA(int32_t AIndice) {
    int32_t base1 = FBaseRuns[AIndice];
    int32_t longueur1 = FLongueurRuns[AIndice];
    const int32_t base2 = FBaseRuns[AIndice + 1];
    int32_t longueur2 = FLongueurRuns[AIndice + 1];

    FLongueurRuns[AIndice] = longueur1 + longueur2;
    if (AIndice == FNombreRuns - 3) {
      FBaseRuns[AIndice + 1] = FBaseRuns[AIndice + 2];
      FLongueurRuns[AIndice + 1] = FLongueurRuns[AIndice + 2];
    }
    --FNombreRuns;

    // The start of the first run that is below the second's first element is
    // already in place, and so is the end of the second run that is above the
    // first's last element.
    const int32_t places = GalopDroite(FTableau[base2], FTableau + base1, longueur1, 0, FComparaison);
    base1 += places;
    longueur1 -= places;
    if (longueur1 == 0) return;
    longueur2 = GalopGauche(FTableau[base1 + longueur1 - 1], FTableau + base2, longueur2, longueur2 - 1, FComparaison);
    if (longueur2 == 0) return;

    if (longueur1 <= longueur2)
      FusionBasse(base1, longueur1, base2, longueur2);
    else
      FusionHaute(base1, longueur1, base2, longueur2);
  }

  // Temporary storage for at least AMinimum elements, raw memory.
  T* AssurerCapacite(int32_t AMinimum) {
    if (FCapacite < AMinimum) {
      int64_t capacite = 1;
      while (capacite <= AMinimum) capacite <<= 1;
      if (capacite > INT32_MAX) capacite = AMinimum;
      LibererBlocTas();
      FBlocTas = std::allocator<T>().allocate(static_cast<size_t>(capacite));
      FBloc = FBlocTas;
      FCapacite = static_cast<int32_t>(capacite);
    }
    return FBloc;
  }

  void LibererBlocTas() {
    if (FBlocTas == nullptr) return;
    std::allocator<T>().deallocate(FBlocTas, static_cast<size_t>(FCapacite));
    FBlocTas = nullptr;
    FBloc = reinterpret_cast<T*>(FBlocInterne);
    FCapacite = CapaciteInterne;
  }

  // Holds the elements a merge moved to temporary storage. However the merge
  // ends, ARestituer moves the ones still there back to the hole they left
  // in the range, then the storage's objects are destroyed.
  template <typename FRestituer>
  class TRestitution {
   public:
    TRestitution(T* ABloc, int32_t ANombre, FRestituer ARestituer)
        : FBloc(ABloc), FNombre(ANombre), FRestituerReste(ARestituer) {}
    ~TRestitution() {
      FRestituerReste();
      std::destroy_n(FBloc, FNombre);
    }
    TRestitution(const TRestitution&) = delete;
    TRestitution& operator=(const TRestitution&) = delete;

   private:
    T* FBloc;
    int32_t FNombre;
    FRestituer FRestituerReste;
  };

  // Merges the adjacent sorted runs [ABase1, +ALongueur1) and [ABase2,
  // +ALongueur2), the first no longer than the second, from their starts;
  // the first run goes to temporary storage. The first run's first element
  // is above the second's first, and its last one above all of the second.
  void FusionBasse(int32_t ABase1, int32_t ALongueur1, int32_t ABase2, int32_t ALongueur2) {
    C& compare = FComparaison;
    T* const tmp = AssurerCapacite(ALongueur1);
    std::uninitialized_move(FTableau + ABase1, FTableau + ABase1 + ALongueur1, tmp);

    T* curseur1 = tmp;                // the rest of the first run
    It curseur2 = FTableau + ABase2;  // the rest of the second run
    It dest = FTableau + ABase1;      // [dest, dest + longueur1) is the hole
    int32_t longueur1 = ALongueur1;
    int32_t longueur2 = ALongueur2;
    const auto restituer = [&] { std::move(curseur1, curseur1 + longueur1, dest); };
    const TRestitution<decltype(restituer)> restitution(tmp, ALongueur1, restituer);

    *dest++ = std::move(*curseur2++);
    if (--longueur2 == 0) return;
    if (longueur1 == 1) {
      DeplacerBloc(curseur2, dest, longueur2);
      return;
    }

    int32_t seuil = FSeuilGalop;
    for (;;) {
      int32_t victoires1 = 0;  // times in a row the first run won
      int32_t victoires2 = 0;  // times in a row the second run won

      // One element at a time, until one run wins consistently.
      do {
        if (compare(*curseur2, *curseur1) < 0) {
          *dest++ = std::move(*curseur2++);
          ++victoires2;
          victoires1 = 0;
          if (--longueur2 == 0) goto fin;
        } else {
          *dest++ = std::move(*curseur1++);
          ++victoires1;
          victoires2 = 0;
          if (--longueur1 == 1) goto fin;
        }
      } while ((victoires1 | victoires2) < seuil);

      // Galloping, while either run keeps moving blocks of 7 or more.
      do {
        victoires1 = GalopDroite(*curseur2, curseur1, longueur1, 0, compare);
        if (victoires1 != 0) {
          DeplacerBloc(curseur1, dest, victoires1);
          longueur1 -= victoires1;
          if (longueur1 <= 1) goto fin;
        }
        *dest++ = std::move(*curseur2++);
        if (--longueur2 == 0) goto fin;

        victoires2 = GalopGauche(*curseur1, curseur2, longueur2, 0, compare);
        if (victoires2 != 0) {
          DeplacerBloc(curseur2, dest, victoires2);
          longueur2 -= victoires2;
          if (longueur2 == 0) goto fin;
        }
        *dest++ = std::move(*curseur1++);
        if (--longueur1 == 1) goto fin;
        --seuil;
      } while (victoires1 >= SeuilGalopInitial || victoires2 >= SeuilGalopInitial);
      if (seuil < 0) seuil = 0;
      seuil += 2;  // leaving galloping costs
    }

  fin:
    FSeuilGalop = seuil < 1 ? 1 : seuil;
    if (longueur1 == 1) {
      // The last element of the first run goes after the rest of the second.
      DeplacerBloc(curseur2, dest, longueur2);
      longueur2 = 0;
    } else if (longueur1 == 0) {
      LeverContratComparaisonViole();
    }
    // Otherwise the second run is used up: the rest of the first fills the hole.
  }

  // The same merge from the ends, when the second run is the shorter one: the
  // second run goes to temporary storage. Cursors stand one past the last
  // element not merged yet.
  void FusionHaute(int32_t ABase1, int32_t ALongueur1, int32_t ABase2, int32_t ALongueur2) {
    C& compare = FComparaison;
    T* const tmp = AssurerCapacite(ALongueur2);
    std::uninitialized_move(FTableau + ABase2, FTableau + ABase2 + ALongueur2, tmp);

    const It debut1 = FTableau + ABase1;
    It curseur1 = debut1 + ALongueur1;            // the rest of the first run ends here
    T* curseur2 = tmp + ALongueur2;               // the rest of the second run ends here
    It dest = FTableau + ABase2 + ALongueur2;     // [dest - longueur2, dest) is the hole
    int32_t longueur1 = ALongueur1;
    int32_t longueur2 = ALongueur2;
    const auto restituer = [&] { std::move(tmp, tmp + longueur2, dest - longueur2); };
    const TRestitution<decltype(restituer)> restitution(tmp, ALongueur2, restituer);

    *--dest = std::move(*--curseur1);
    if (--longueur1 == 0) return;
    if (longueur2 == 1) {
      DeplacerBlocVersLaFin(curseur1, dest, longueur1);
      return;
    }

    int32_t seuil = FSeuilGalop;
    for (;;) {
      int32_t victoires1 = 0;
      int32_t victoires2 = 0;

      do {
        if (compare(curseur2[-1], curseur1[-1]) < 0) {
          *--dest = std::move(*--curseur1);
          ++victoires1;
          victoires2 = 0;
          if (--longueur1 == 0) goto fin;
        } else {
          *--dest = std::move(*--curseur2);
          ++victoires2;
          victoires1 = 0;
          if (--longueur2 == 1) goto fin;
        }
      } while ((victoires1 | victoires2) < seuil);

      do {
        victoires1 = longueur1 - GalopDroite(curseur2[-1], debut1, longueur1, longueur1 - 1, compare);
        if (victoires1 != 0) {
          DeplacerBlocVersLaFin(curseur1, dest, victoires1);
          longueur1 -= victoires1;
          if (longueur1 == 0) goto fin;
        }
        *--dest = std::move(*--curseur2);
        if (--longueur2 == 1) goto fin;

        victoires2 = longueur2 - GalopGauche(curseur1[-1], tmp, longueur2, longueur2 - 1, compare);
        if (victoires2 != 0) {
          DeplacerBlocVersLaFin(curseur2, dest, victoires2);
          longueur2 -= victoires2;
          if (longueur2 <= 1) goto fin;
        }
        *--dest = std::move(*--curseur1);
        if (--longueur1 == 0) goto fin;
        --seuil;
      } while (victoires1 >= SeuilGalopInitial || victoires2 >= SeuilGalopInitial);
      if (seuil < 0) seuil = 0;
      seuil += 2;
    }

  fin:
    FSeuilGalop = seuil < 1 ? 1 : seuil;
    if (longueur2 == 1) {
      // The first element of the second run goes before the rest of the first.
      DeplacerBlocVersLaFin(curseur1, dest, longueur1);
    } else if (longueur2 == 0) {
      LeverContratComparaisonViole();
    }
  }

  // Moves ANombre elements from ASource on to ADest, both advanced past them.
  template <typename ItSource>
  static void DeplacerBloc(ItSource& ASource, It& ADest, int32_t ANombre) {
    ADest = std::move(ASource, ASource + ANombre, ADest);
    ASource += ANombre;
  }

  // Moves the ANombre elements before ASource to just before ADest, both
  // moved back before them.
  template <typename ItSource>
  static void DeplacerBlocVersLaFin(ItSource& ASource, It& ADest, int32_t ANombre) {
    ADest = std::move_backward(ASource - ANombre, ASource, ADest);
    ASource -= ANombre;
  }
};

}  // namespace detail

// Stable sort of ranges of T, ascending by a three-way comparison.
template <typename T>
class TMergeSort final {
 public:
  TMergeSort() = delete;

  // Sorts the elements AIndexDebut to AIndexFin - 1 of ATableau in place.
  // Raises Exception when the indexes are not a range of ATableau, or when a
  // merge finds that the comparison is not a consistent order.
  template <std::ranges::random_access_range R, typename C>
    requires std::ranges::sized_range<R> && std::same_as<std::ranges::range_value_t<R>, T> &&
             ComparaisonTri<C, T>
  static void Sort(R&& ATableau, int32_t AIndexDebut, int32_t AIndexFin, C&& AComparaison) {
    detail::VerifierBornesTri(AIndexDebut, AIndexFin, static_cast<int64_t>(std::ranges::size(ATableau)));
    const int32_t nombre = AIndexFin - AIndexDebut;
    if (nombre < 2) return;
    const auto tableau = std::ranges::begin(ATableau);
    if (nombre < FusionMinimale) {
      const int32_t run = detail::CompterRunEtRendreCroissant(tableau, AIndexDebut, AIndexFin, AComparaison);
      detail::TriInsertionBinaire(tableau, AIndexDebut, AIndexFin, AIndexDebut + run, AComparaison);
      return;
    }
    TrierParFusion(tableau, AIndexDebut, AIndexFin, AComparaison);
  }

 private:
  // Below this length no merging is done: one run and binary insertion.
  static constexpr int32_t FusionMinimale = 32;

  // Apart, so that small sorts do not reserve the state's inline storage.
  template <typename It, typename C>
  [[gnu::noinline]] static void TrierParFusion(It ATableau, int32_t ALo, int32_t AHi, C& AComparaison) {
    detail::TEtatTriFusion<T, It, C> etat(ATableau, AComparaison);
    etat.Trier(ALo, AHi);
  }
};

}  // namespace ql
