// Equality of the keys of the framework's hash containers: an equality test
// and a hash code, one comparer per key type, held at class level.
//
// By default a key type uses operator== and std::hash (String hashes as
// std::u16string, TGUID by framework/base/HachageGUID.h, included here so
// that every unit sees it). A unit may install another
// comparer once, at its initialisation, before its maps and sets are filled:
// hash codes already stored by the previous comparer would no longer match.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "framework/base/HachageGUID.h"
#include "framework/containers/Generics.Commun.h"

namespace ql {

// Equality and hash code of T. Two equal values must have the same hash code.
template <class T>
class IComparateurEgalite {
 public:
  virtual ~IComparateurEgalite() = default;
  virtual bool Egaux(const T& AGauche, const T& ADroite) const = 0;
  virtual int32_t CodeHachage(const T& AValeur) const = 0;
};

// Whether the standard library hashes T (std::hash<T> is enabled).
template <class T>
inline constexpr bool HachableParDefaut = std::is_default_constructible_v<std::hash<T>>;

// The default equality of T: operator== and std::hash. The hash word is folded
// to 32 bits by a multiplicative mix, because the containers choose a slot by
// the low bits of the code and std::hash of an integer is the integer itself:
// keys that are multiples of a power of two would otherwise share few slots.
template <class T>
struct TEgaliteParDefaut {
  static bool Egaux(const T& AGauche, const T& ADroite) {
    if constexpr (std::is_same_v<T, std::u16string>) {
      // The standard library compares UTF-16 texts unit by unit, in order;
      // equality needs only the lengths and the bytes.
      return AGauche.size() == ADroite.size() &&
             std::memcmp(AGauche.data(), ADroite.data(), AGauche.size() * sizeof(char16_t)) == 0;
    } else {
      return std::equal_to<T>{}(AGauche, ADroite);
    }
  }
  static int32_t CodeHachage(const T& AValeur) {
    const uint64_t mot = static_cast<uint64_t>(std::hash<T>{}(AValeur));
    return static_cast<int32_t>(static_cast<uint32_t>((mot * 0x9E3779B97F4A7C15ull) >> 32));
  }
};

// The comparer of T at one moment, as an operation uses it: the installed one,
// else the default one (called directly, without a virtual call).
template <class T>
class TEgaliteCle {
 public:
  // The comparer of T. Raises EListError "Initialisation manquante" when T has
  // none: no comparer installed and no std::hash.
  static TEgaliteCle Courante() {
    const IComparateurEgalite<T>* remplacant = FInstalle.load(std::memory_order_acquire);
    if constexpr (!HachableParDefaut<T>) {
      if (remplacant == nullptr) LeverInitialisationManquante();
    }
    return TEgaliteCle(remplacant);
  }

  // Installs the comparer of T, which is kept until the end of the program.
  // Allowed once per type: a second call raises ENotSupportedException
  // "Réaffectation double non autorisée" and keeps the first one; a null one
  // raises EArgumentException "Argument non valide".
  static void DefinirComparateur(std::unique_ptr<const IComparateurEgalite<T>> AComparateur) {
    if (!AComparateur) LeverArgumentNonValide();
    if (FRemplace.exchange(true, std::memory_order_acq_rel)) LeverReaffectationDoubleNonAutorisee();
    FProprietaire = std::move(AComparateur);
    FInstalle.store(FProprietaire.get(), std::memory_order_release);
  }

  // True when no comparer is installed: the default equality applies.
  bool ParDefaut() const noexcept { return FRemplacant == nullptr; }

  bool Egaux(const T& AGauche, const T& ADroite) const {
    if constexpr (HachableParDefaut<T>) {
      if (FRemplacant == nullptr) return TEgaliteParDefaut<T>::Egaux(AGauche, ADroite);
    }
    return FRemplacant->Egaux(AGauche, ADroite);
  }

  // The code the containers store: (comparer's hash + 1) and 0x7FFFFFFF, never
  // negative, so never the empty-slot marker -1.
  int32_t CodeStocke(const T& AValeur) const {
    int32_t code;
    if constexpr (HachableParDefaut<T>) {
      code = FRemplacant == nullptr ? TEgaliteParDefaut<T>::CodeHachage(AValeur) : FRemplacant->CodeHachage(AValeur);
    } else {
      code = FRemplacant->CodeHachage(AValeur);
    }
    return static_cast<int32_t>((static_cast<uint32_t>(code) + 1u) & 0x7FFFFFFFu);
  }

 private:
  explicit TEgaliteCle(const IComparateurEgalite<T>* ARemplacant) : FRemplacant(ARemplacant) {}

  const IComparateurEgalite<T>* FRemplacant;

  // Class-level state of T: whether a comparer was installed, its owner, and
  // the pointer every operation reads (null: the default comparer).
  static inline std::atomic<bool> FRemplace{false};
  static inline std::unique_ptr<const IComparateurEgalite<T>> FProprietaire;
  static inline std::atomic<const IComparateurEgalite<T>*> FInstalle{nullptr};
};

}  // namespace ql
