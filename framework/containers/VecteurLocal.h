// A short sequence of trivially copyable values held in place: the first N
// need no allocation, more go to a block on the heap. For the few values one
// call keeps (its parameters' containers, the copies laid in its block), so
// that a call allocates nothing for them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>

namespace ql {

template <class T, size_t N>
class TVecteurLocal {
  static_assert(std::is_trivially_copyable_v<T> && N > 0);

 public:
  TVecteurLocal() = default;
  // The values point into the object itself: neither copied nor moved.
  TVecteurLocal(const TVecteurLocal&) = delete;
  TVecteurLocal& operator=(const TVecteurLocal&) = delete;

  void push_back(T AValeur) {
    if (FTaille == FCapacite) Agrandir();
    FDonnees[FTaille++] = AValeur;
  }
  size_t size() const { return FTaille; }
  bool empty() const { return FTaille == 0; }
  T& operator[](size_t AIndice) { return FDonnees[AIndice]; }
  const T& operator[](size_t AIndice) const { return FDonnees[AIndice]; }
  T* begin() { return FDonnees; }
  T* end() { return FDonnees + FTaille; }
  std::span<const T> Elements() const { return {FDonnees, FTaille}; }

 private:
  void Agrandir() {
    const size_t capacite = FCapacite * 2;
    std::unique_ptr<T[]> tas(new T[capacite]);
    std::copy(FDonnees, FDonnees + FTaille, tas.get());
    FTas = std::move(tas);
    FDonnees = FTas.get();
    FCapacite = capacite;
  }

  T FLocal[N];
  std::unique_ptr<T[]> FTas;
  T* FDonnees = FLocal;
  size_t FTaille = 0;
  size_t FCapacite = N;
};

}  // namespace ql
