// THashMap against std::unordered_map and absl::flat_hash_map: filling a map
// with n distinct keys (with and without reserving room first), finding every
// key of a filled map, and looking up n keys it does not hold, for int keys
// and String keys, n from 10^3 to 10^6. The maps use the same keys in the
// same order; the standard map hashes with std::hash, absl's with absl::Hash.
#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/containers/Generics.HashMap.h"

namespace ql {
namespace {

// glibc gives the free top of its heap back to the system past a threshold,
// which it raises only once a large mapped block has been freed. Until then a
// map dropped at the end of an iteration is given back, and the next one
// faults all its pages in again, at a cost that dwarfs its insertions: the
// maps measured first (ours, filled without reserving) paid for it, the later
// ones did not. One block larger than any table of int keys measured here,
// freed before the first benchmark, gives every map the same allocator.
[[maybe_unused]] const bool kAllocateurPrepare = [] {
  void* bloc = ::operator new(31u << 20);
  benchmark::DoNotOptimize(bloc);
  ::operator delete(bloc);
  return true;
}();

// n distinct keys in a scattered order (an odd multiplier is a bijection of
// 32-bit words), so that no map gets sequential keys. With AAbsentes, n other
// keys, none of which is among the first n.
std::vector<int> ClesEntieres(int64_t n, bool AAbsentes) {
  std::vector<int> cles;
  cles.reserve(static_cast<size_t>(n));
  const int64_t debut = AAbsentes ? n : 0;
  for (int64_t i = debut; i < debut + n; ++i)
    cles.push_back(static_cast<int>(static_cast<uint32_t>(i) * 2654435761u));
  return cles;
}

// n distinct texts of 12 to 14 characters, too long for the short-string
// buffer; the absent ones differ by their prefix.
std::vector<String> ClesTextes(int64_t n, bool AAbsentes) {
  std::vector<String> cles;
  cles.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) {
    const std::string texte = (AAbsentes ? "absente-" : "article-") +
                              std::to_string(static_cast<uint32_t>(i) * 2654435761u % 1000000007u);
    cles.push_back(Latin1VersString(texte));
  }
  return cles;
}

template <class K>
std::vector<K> Cles(int64_t n, bool AAbsentes = false);
template <>
std::vector<int> Cles<int>(int64_t n, bool AAbsentes) {
  return ClesEntieres(n, AAbsentes);
}
template <>
std::vector<String> Cles<String>(int64_t n, bool AAbsentes) {
  return ClesTextes(n, AAbsentes);
}

template <class K>
struct TNotre {
  using TMap = THashMap<K, int>;
  static void Reserver(TMap& AMap, size_t n) { AMap.SetCapacity(static_cast<int32_t>(n + n / 3 + 1)); }
  static void Ajouter(TMap& AMap, const K& ACle, int AValeur) { AMap.Add(ACle, AValeur); }
  static bool Trouver(const TMap& AMap, const K& ACle, int& AValeur) { return AMap.TryGetValue(ACle, AValeur); }
};

// A map of the standard library's interface (std::unordered_map, absl's).
template <class TMapStandard>
struct TInterfaceStandard {
  using TMap = TMapStandard;
  static void Reserver(TMap& AMap, size_t n) { AMap.reserve(n); }
  static void Ajouter(TMap& AMap, const typename TMap::key_type& ACle, int AValeur) { AMap.emplace(ACle, AValeur); }
  static bool Trouver(const TMap& AMap, const typename TMap::key_type& ACle, int& AValeur) {
    const auto trouve = AMap.find(ACle);
    if (trouve == AMap.end()) return false;
    AValeur = trouve->second;
    return true;
  }
};

template <class K>
struct TStandard : TInterfaceStandard<std::unordered_map<K, int>> {};
template <class K>
struct TAbsl : TInterfaceStandard<absl::flat_hash_map<K, int>> {};

template <template <class> class TGenre, class K, bool NReserver>
void Insertion(benchmark::State& AEtat) {
  using G = TGenre<K>;
  const std::vector<K> cles = Cles<K>(AEtat.range(0));
  for (auto _ : AEtat) {
    typename G::TMap map;
    if constexpr (NReserver) G::Reserver(map, cles.size());
    int valeur = 0;
    for (const K& cle : cles) G::Ajouter(map, cle, ++valeur);
    benchmark::DoNotOptimize(map);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * AEtat.range(0));
}

// NAbsentes: looks up n keys the map does not hold.
template <template <class> class TGenre, class K, bool NAbsentes = false>
void Recherche(benchmark::State& AEtat) {
  using G = TGenre<K>;
  const std::vector<K> cles = Cles<K>(AEtat.range(0));
  typename G::TMap map;
  int valeur = 0;
  for (const K& cle : cles) G::Ajouter(map, cle, ++valeur);
  const std::vector<K> cherchees = NAbsentes ? Cles<K>(AEtat.range(0), true) : cles;
  for (auto _ : AEtat) {
    int64_t somme = 0;
    for (const K& cle : cherchees) {
      int trouvee = 0;
      G::Trouver(map, cle, trouvee);
      somme += trouvee;
    }
    benchmark::DoNotOptimize(somme);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * AEtat.range(0));
}

#define QL_TAILLES RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond)

BENCHMARK(Insertion<TNotre, int, false>)->QL_TAILLES;
BENCHMARK(Insertion<TStandard, int, false>)->QL_TAILLES;
BENCHMARK(Insertion<TNotre, int, true>)->QL_TAILLES;
BENCHMARK(Insertion<TStandard, int, true>)->QL_TAILLES;
BENCHMARK(Insertion<TAbsl, int, false>)->QL_TAILLES;
BENCHMARK(Insertion<TAbsl, int, true>)->QL_TAILLES;
BENCHMARK(Recherche<TNotre, int>)->QL_TAILLES;
BENCHMARK(Recherche<TStandard, int>)->QL_TAILLES;
BENCHMARK(Recherche<TAbsl, int>)->QL_TAILLES;
BENCHMARK(Recherche<TNotre, int, true>)->QL_TAILLES;
BENCHMARK(Recherche<TStandard, int, true>)->QL_TAILLES;
BENCHMARK(Recherche<TAbsl, int, true>)->QL_TAILLES;

BENCHMARK(Insertion<TNotre, String, false>)->QL_TAILLES;
BENCHMARK(Insertion<TStandard, String, false>)->QL_TAILLES;
BENCHMARK(Insertion<TNotre, String, true>)->QL_TAILLES;
BENCHMARK(Insertion<TStandard, String, true>)->QL_TAILLES;
BENCHMARK(Insertion<TAbsl, String, false>)->QL_TAILLES;
BENCHMARK(Insertion<TAbsl, String, true>)->QL_TAILLES;
BENCHMARK(Recherche<TNotre, String>)->QL_TAILLES;
BENCHMARK(Recherche<TStandard, String>)->QL_TAILLES;
BENCHMARK(Recherche<TAbsl, String>)->QL_TAILLES;
BENCHMARK(Recherche<TNotre, String, true>)->QL_TAILLES;
BENCHMARK(Recherche<TStandard, String, true>)->QL_TAILLES;
BENCHMARK(Recherche<TAbsl, String, true>)->QL_TAILLES;

}  // namespace
}  // namespace ql
