// BTreeSet (degree 32, numeric order) against libstdc++'s order-statistics
// tree (__gnu_pbds::tree with tree_order_statistics_node_update) and against
// std::set, which has no rank: insertion, search, rank (order of a value and
// value of an order) and removal of 10^6 distinct random values, in the same
// random order for all three. The containers that search, rank or remove are
// filled outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "data/tables/BTree.h"

namespace ql {
namespace {

using TArbreRang = __gnu_pbds::tree<uint32_t, __gnu_pbds::null_type, std::less<uint32_t>, __gnu_pbds::rb_tree_tag,
                                    __gnu_pbds::tree_order_statistics_node_update>;

constexpr uint32_t NombreValeurs = 1'000'000;

// Distinct values spread over the 32-bit range, in a random order.
const std::vector<uint32_t>& ValeursMelangees() {
  // Built once and shared, so the three containers receive the same values in the same order; the
  // fixed seed repeats that order from run to run.
  static const std::vector<uint32_t> valeurs = [] {
    std::vector<uint32_t> v(NombreValeurs);
    std::iota(v.begin(), v.end(), 0u);
    // Keeps the values distinct: 0 gives 7, 1 gives 4106, and the last, 999,999, gives
    // 4,098,995,908, still below 2^32, so nothing wraps round.
    for (uint32_t& x : v) x = x * 4099u + 7u;
    std::shuffle(v.begin(), v.end(), std::mt19937(140));
    return v;
  }();
  return valeurs;
}

// The three containers behind one small face.
struct TBTree {
  std::unique_ptr<BTreeSet> ensemble = std::make_unique<BTreeSet>(32, nullptr);
  bool Ajouter(uint32_t v) { return ensemble->Add(v); }
  bool Chercher(uint32_t v) const { return ensemble->Contains(v); }
  bool Enlever(uint32_t v) { return ensemble->Remove(v); }
  // The const_cast lets the benchmarks hold the filled container as const while calling
  // FindNodeRef on it.
  int64_t Rang(uint32_t v) const { return const_cast<BTreeSet&>(*ensemble).FindNodeRef(v).GetOrder(ensemble->Len()); }
  // Nieme counts from 0 for its callers while FindNThElement is asked from 1, hence the + 1.
  uint32_t Nieme(int32_t n) const { return ensemble->FindNThElement(n + 1); }
};
struct TPbds {
  TArbreRang arbre;
  bool Ajouter(uint32_t v) { return arbre.insert(v).second; }
  bool Chercher(uint32_t v) const { return arbre.find(v) != arbre.end(); }
  bool Enlever(uint32_t v) { return arbre.erase(v); }
  // order_of_key counts the keys strictly below v, so 7, the smallest value, gives 0 and a rank of
  // 1.
  int64_t Rang(uint32_t v) const { return static_cast<int64_t>(arbre.order_of_key(v)) + 1; }
  // find_by_order counts from 0 and returns end() past the last element, which must not be
  // dereferenced: n has to stay below the number of values held.
  uint32_t Nieme(int32_t n) const { return *arbre.find_by_order(static_cast<size_t>(n)); }
};
// Has no Rang or Nieme, so BM_Rang cannot be instantiated with it.
struct TStdSet {
  std::set<uint32_t> ensemble;
  bool Ajouter(uint32_t v) { return ensemble.insert(v).second; }
  bool Chercher(uint32_t v) const { return ensemble.count(v) != 0; }
  bool Enlever(uint32_t v) { return ensemble.erase(v) != 0; }
};

// Inserts in the shuffled order, so a tree is shaped by random insertion rather than by a sorted
// load.
template <class TConteneur>
std::unique_ptr<TConteneur> Rempli() {
  auto conteneur = std::make_unique<TConteneur>();
  for (const uint32_t v : ValeursMelangees()) conteneur->Ajouter(v);
  return conteneur;
}

template <class TConteneur>
void BM_Insertion(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto conteneur = std::make_unique<TConteneur>();
    state.ResumeTiming();
    for (const uint32_t v : ValeursMelangees()) benchmark::DoNotOptimize(conteneur->Ajouter(v));
    state.PauseTiming();
    // Destroyed by hand while the timer is stopped; left to the end of the scope, the freeing of a
    // million elements would be timed as insertion.
    conteneur.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * NombreValeurs);
}

template <class TConteneur>
void BM_Suppression(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // Refilled on each iteration, because the timed loop leaves the container empty.
    auto conteneur = Rempli<TConteneur>();
    state.ResumeTiming();
    for (const uint32_t v : ValeursMelangees()) benchmark::DoNotOptimize(conteneur->Enlever(v));
    state.PauseTiming();
    conteneur.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * NombreValeurs);
}

template <class TConteneur>
void BM_Recherche(benchmark::State& state) {
  // One filling serves all the iterations, since searching changes nothing. Every value looked up
  // is present, so only successful searches are measured.
  const auto conteneur = Rempli<TConteneur>();
  for (auto _ : state) {
    for (const uint32_t v : ValeursMelangees()) benchmark::DoNotOptimize(conteneur->Chercher(v));
  }
  state.SetItemsProcessed(state.iterations() * NombreValeurs);
}

// The order of each value, then the value of each order (in random order).
template <class TConteneur>
void BM_Rang(benchmark::State& state) {
  const auto conteneur = Rempli<TConteneur>();
  for (auto _ : state) {
    for (const uint32_t v : ValeursMelangees()) {
      benchmark::DoNotOptimize(conteneur->Rang(v));
      // The modulus keeps the order within 0 to 999,999. As 4099 shares no factor with 1,000,000,
      // each order comes up exactly once per pass: 1,024,757, for instance, asks for order 24,757.
      benchmark::DoNotOptimize(conteneur->Nieme(static_cast<int32_t>(v % NombreValeurs)));
    }
  }
  // Each value costs two operations, Rang and Nieme, hence the factor 2.
  state.SetItemsProcessed(state.iterations() * NombreValeurs * 2);
}

BENCHMARK_TEMPLATE(BM_Insertion, TBTree)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Insertion, TPbds)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Insertion, TStdSet)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Suppression, TBTree)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Suppression, TPbds)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Suppression, TStdSet)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Recherche, TBTree)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Recherche, TPbds)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Recherche, TStdSet)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Rang, TBTree)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Rang, TPbds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql
