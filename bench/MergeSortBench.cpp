// Stable sort of 10^6 records (an int key and a payload) by TMergeSort
// against std::stable_sort, on random, nearly sorted and descending keys.
// Each measure sorts a fresh copy of the same input; the copy is not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "framework/containers/MergeSort.h"

namespace ql {
namespace {

struct TEnregistrement {
  int32_t Cle;
  int32_t Position;
  int64_t Charge;
};

constexpr int NombreEnregistrements = 1'000'000;

enum TForme { fAleatoire, fPresqueTrie, fDecroissant };

std::vector<TEnregistrement> Donnees(TForme AForme) {
  std::mt19937 gen(161);
  std::vector<TEnregistrement> v(NombreEnregistrements);
  for (int i = 0; i < NombreEnregistrements; ++i) {
    int32_t cle = 0;
    switch (AForme) {
      case fAleatoire: cle = static_cast<int32_t>(gen() % NombreEnregistrements); break;
      case fPresqueTrie: cle = i; break;
      case fDecroissant: cle = NombreEnregistrements - i; break;
    }
    v[i] = {cle, i, static_cast<int64_t>(gen())};
  }
  // Nearly sorted: one element in a hundred swapped with a random other.
  if (AForme == fPresqueTrie)
    for (int k = 0; k < NombreEnregistrements / 100; ++k)
      std::swap(v[gen() % NombreEnregistrements], v[gen() % NombreEnregistrements]);
  return v;
}

template <typename FTri>
void Mesurer(benchmark::State& state, FTri ATri) {
  const std::vector<TEnregistrement> donnees = Donnees(static_cast<TForme>(state.range(0)));
  std::vector<TEnregistrement> v;
  for (auto _ : state) {
    state.PauseTiming();
    v = donnees;
    state.ResumeTiming();
    ATri(v);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * NombreEnregistrements);
}

void BM_TMergeSort(benchmark::State& state) {
  Mesurer(state, [](std::vector<TEnregistrement>& v) {
    TMergeSort<TEnregistrement>::Sort(v, 0, static_cast<int32_t>(v.size()),
                                      [](const TEnregistrement& A, const TEnregistrement& B) {
                                        return (A.Cle > B.Cle) - (A.Cle < B.Cle);
                                      });
  });
}

void BM_StdStableSort(benchmark::State& state) {
  Mesurer(state, [](std::vector<TEnregistrement>& v) {
    std::stable_sort(v.begin(), v.end(),
                     [](const TEnregistrement& A, const TEnregistrement& B) { return A.Cle < B.Cle; });
  });
}

// Argument: 0 random, 1 nearly sorted, 2 descending.
BENCHMARK(BM_TMergeSort)->DenseRange(fAleatoire, fDecroissant)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStableSort)->DenseRange(fAleatoire, fDecroissant)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql
