// What the framework's own containers share: their texts and the default
// comparers of their element types.
#pragma once

#include <atomic>
#include <compare>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/ComparaisonLocale.h"
#include "framework/base/OrdreDouble.h"

namespace ql {

// A container whose count is not 0 but that has no storage: it was never
// initialised.
QL_RESOURCESTRING(Generics_Commun_RS_InitialisationManquante, u"Initialisation manquante")
// A second comparer installed for one element type.
QL_RESOURCESTRING(Generics_Commun_RS_ReaffectationDoubleNonAutorisee, u"Réaffectation double non autorisée")

// The containers' errors, raised out of line so that the checks stay small.
[[noreturn]] void LeverErreurVerificationEtendue();        // ERangeError
[[noreturn]] void LeverArgumentNonValide();                // EArgumentException
[[noreturn]] void LeverInitialisationManquante();          // EListError
[[noreturn]] void LeverReaffectationDoubleNonAutorisee();  // ENotSupportedException

// An order of T: a negative number, 0 or a positive number as ALeft sorts
// before, with or after ARight. 0 is what the containers call equal.
template <class T>
class IComparer {
 public:
  virtual ~IComparer() = default;
  virtual int Compare(const T& ALeft, const T& ARight) const = 0;
};

// Calls an installed comparer, out of line. Small plain values come by copy,
// so that the callers' fast paths, which compare without a comparer, never
// need the address of their values.
template <class T>
using TParametreComparaison = std::conditional_t<std::is_trivially_copyable_v<T> && sizeof(T) <= 16, T, const T&>;

template <class T>
[[gnu::noinline]] int ComparerPar(const IComparer<T>& AComparateur, TParametreComparaison<T> A,
                                  TParametreComparaison<T> B) {
  return AComparateur.Compare(A, B);
}

// A comparison function, as sorts and installed comparers take it.
template <class T>
using TComparaison = std::function<int(const T&, const T&)>;

// A comparer made of a comparison function.
template <class T>
class TComparateurFonction final : public IComparer<T> {
 public:
  explicit TComparateurFonction(TComparaison<T> AComparaison) : FComparaison(std::move(AComparaison)) {}
  int Compare(const T& ALeft, const T& ARight) const override { return FComparaison(ALeft, ARight); }

 private:
  TComparaison<T> FComparaison;
};

template <class T>
std::unique_ptr<IComparer<T>> CreerComparateur(TComparaison<T> AComparaison) {
  return std::make_unique<TComparateurFonction<T>>(std::move(AComparaison));
}

// The default order of T: numeric order for numbers (doubles in their total
// order, so that not-a-numbers still sort), the type's own <=> or < for the
// others, the bytes of the value for plain records without an order.
template <class T>
class TComparerObjetsParRefs {
 public:
  static int Comparer(const T& A, const T& B) {
    if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
      if (A < B) return -1;
      if (B < A) return 1;
      if (A == B) return 0;
      return ComparerDoubleOrdreTotal(A, B);  // a not-a-number on either side
    } else if constexpr (std::three_way_comparable<T>) {
      const auto ordre = A <=> B;
      return ordre < 0 ? -1 : (ordre > 0 ? 1 : 0);
    } else if constexpr (requires { A < B; }) {
      return A < B ? -1 : (B < A ? 1 : 0);
    } else {
      static_assert(std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>,
                    "T has no order: install a comparer");
      const int ordre = std::memcmp(&A, &B, sizeof(T));
      return ordre < 0 ? -1 : (ordre > 0 ? 1 : 0);
    }
  }

  // The same order as an IComparer.
  static const IComparer<T>& Default() {
    static const TComparateurDefaut comparateur;
    return comparateur;
  }

 private:
  class TComparateurDefaut final : public IComparer<T> {
   public:
    int Compare(const T& ALeft, const T& ARight) const override { return Comparer(ALeft, ARight); }
  };
};

// The order the framework's containers start with for T, until a comparer is
// installed: the default order, except for strings, which follow the user's
// locale (linguistic, case-sensitive: "a" and "A" differ).
template <class T>
struct TComparaisonConteneurs {
  static int Comparer(const T& A, const T& B) { return TComparerObjetsParRefs<T>::Comparer(A, B); }
  static const IComparer<T>& Comparateur() { return TComparerObjetsParRefs<T>::Default(); }
};

template <>
struct TComparaisonConteneurs<String> {
  static int Comparer(const String& A, const String& B) { return ComparerChainesLocale(A, B); }
  static const IComparer<String>& Comparateur();
};

// The class-level comparer of one container type (TConteneur) for its
// elements T: the starting order until DefinirComparateur installs another,
// once. Lists and sets of the same T keep theirs apart. Any thread may read
// it while another installs it.
template <class TConteneur, class T>
class TComparateurDeConteneur {
 public:
  static void Definir(std::unique_ptr<IComparer<T>> AComparateur) {
    if (FComparateurRemplace.exchange(true, std::memory_order_acq_rel)) LeverReaffectationDoubleNonAutorisee();
    // Class-level: lives as long as the program.
    FComparateur.store(AComparateur.release(), std::memory_order_release);
  }
  static const IComparer<T>& Comparateur() {
    const IComparer<T>* comparateur = FComparateur.load(std::memory_order_acquire);
    return comparateur ? *comparateur : TComparaisonConteneurs<T>::Comparateur();
  }
  static int Comparer(const T& A, const T& B) {
    if (const IComparer<T>* comparateur = FComparateur.load(std::memory_order_acquire)) [[unlikely]]
      return ComparerPar<T>(*comparateur, A, B);
    return TComparaisonConteneurs<T>::Comparer(A, B);
  }
  // Runs AFaire with the comparison of T as a callable: inline when no
  // comparer was installed, through the installed one otherwise.
  template <class FFaire>
  static decltype(auto) AvecComparaison(FFaire&& AFaire) {
    if (const IComparer<T>* comparateur = FComparateur.load(std::memory_order_acquire)) {
      return AFaire([comparateur](const T& A, const T& B) { return comparateur->Compare(A, B); });
    }
    return AFaire([](const T& A, const T& B) { return TComparaisonConteneurs<T>::Comparer(A, B); });
  }

 private:
  static inline std::atomic<const IComparer<T>*> FComparateur{nullptr};
  static inline std::atomic<bool> FComparateurRemplace{false};
};

}  // namespace ql
