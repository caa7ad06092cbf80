// LireValeur<Integer> of the virtual file system answered from its value
// cache (its exact index by level and path, then the store's revision
// check) against a std::unordered_map<String, int32_t> lookup of the same
// path: the price of the cache's lookup, lock and revision check. The store
// below keeps its contents and revisions in memory.
#include <benchmark/benchmark.h>

#include <map>
#include <unordered_map>

#include "data/monofichier/SystemeFichiersVirtuel.h"

namespace ql {
namespace {

const String kChemin = u"/BaseRelationnelle/@VersionBee";

class TSfvBench : public TSystemeFichiersVirtuel {
 public:
  TSfvBench() : TSystemeFichiersVirtuel(1) {}
  TBytesSfv LireContenu(int32_t AIdent, int32_t) override {
    auto it = FContenus.find(AIdent);
    return it == FContenus.end() ? TBytesSfv{} : it->second;
  }
  void EcrireContenu(int32_t AIdent, int32_t, std::span<const uint8_t> AContenu) override {
    FContenus[AIdent] = TBytesSfv(AContenu.begin(), AContenu.end());
    ++FRevisions[AIdent];
  }
  int32_t GetRevision(int32_t AIdent, int32_t) override { return FRevisions[AIdent]; }
  int32_t NouvelIdent(int32_t) override { return ++FDernierIdent; }

 private:
  std::map<int32_t, TBytesSfv> FContenus;
  std::map<int32_t, int32_t> FRevisions;
  int32_t FDernierIdent = 1;
};

// Forty other cached values around the measured one, as a store holds.
void Remplir(TSfvBench& ASfv, std::unordered_map<String, int32_t>& ATable) {
  for (int i = 0; i < 40; ++i) {
    const String chemin = u"/BaseRelationnelle/Table" + String(1, static_cast<char16_t>(u'A' + i % 26)) +
                          String(1, static_cast<char16_t>(u'0' + i / 26)) + u"/@Version";
    ASfv.EcrireValeur<int32_t>(chemin, i, true);
    ATable[chemin] = i;
  }
  ASfv.EcrireValeur<int32_t>(kChemin, 12, true);
  ATable[kChemin] = 12;
}

void LireValeurEnCache(benchmark::State& AEtat) {
  TSfvBench sfv;
  std::unordered_map<String, int32_t> table;
  Remplir(sfv, table);
  for (auto _ : AEtat) benchmark::DoNotOptimize(sfv.LireValeur<int32_t>(kChemin, true));
}

void UnorderedMap(benchmark::State& AEtat) {
  TSfvBench sfv;
  std::unordered_map<String, int32_t> table;
  Remplir(sfv, table);
  for (auto _ : AEtat) benchmark::DoNotOptimize(table.find(kChemin)->second);
}

BENCHMARK(LireValeurEnCache);
BENCHMARK(UnorderedMap);

}  // namespace
}  // namespace ql
