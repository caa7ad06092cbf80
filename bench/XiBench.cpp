// The Xi table against two plain peers holding the same 64-byte record (four
// integers and a name long enough to live on the heap): std::unordered_map
// keyed by number, and a std::vector of optional slots with a free list.
// Measured in the same run: adding and deleting one article, looking one up
// by number, replacing one, and undoing a level of 10,000 replacements
// (the table's rollback against copying the vector back).
// Run pinned: taskset -c 7 XiBench --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "data/tables/XiObj.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {
namespace {

struct TRecord64 {
  int64_t A = 0;
  int64_t B = 0;
  int64_t C = 0;
  int64_t D = 0;
  String Nom;
};
QL_ARTICLE(TRecord64, A, B, C, D, Nom)
static_assert(sizeof(TRecord64) == 64);

constexpr uint32_t kNombre = 10000;

TRecord64 Record(int64_t AValeur) { return TRecord64{AValeur, 2, 3, 4, u"un nom assez long pour le tas"}; }

IPtr<TXi<TRecord64>> TableXi() {
  IPtr<TXi<TRecord64>> table = Creer<TXi<TRecord64>>();
  for (uint32_t i = 0; i < kNombre; ++i) table->Ajouter(Record(i));
  return table;
}

std::unordered_map<uint32_t, TRecord64> TableHash() {
  std::unordered_map<uint32_t, TRecord64> table;
  for (uint32_t i = 1; i <= kNombre; ++i) table.emplace(i, Record(i));
  return table;
}

// Slots by number - 1, with the free positions reused first.
struct TSlots {
  std::vector<std::optional<TRecord64>> Slots;
  std::vector<uint32_t> Libres;

  uint32_t Ajouter(const TRecord64& ARecord) {
    if (!Libres.empty()) {
      const uint32_t numero = Libres.back();
      Libres.pop_back();
      Slots[numero - 1] = ARecord;
      return numero;
    }
    Slots.emplace_back(ARecord);
    return static_cast<uint32_t>(Slots.size());
  }
  void Supprimer(uint32_t ANumero) {
    Slots[ANumero - 1].reset();
    Libres.push_back(ANumero);
  }
};

TSlots TableSlots() {
  TSlots table;
  for (uint32_t i = 0; i < kNombre; ++i) table.Ajouter(Record(i));
  return table;
}

uint32_t NumeroSuivant(uint32_t& AGraine) {
  AGraine = AGraine * 1664525u + 1013904223u;
  return 1 + (AGraine >> 8) % kNombre;
}

void AjoutSuppression_Xi(benchmark::State& AEtat) {
  auto table = TableXi();
  const TRecord64 record = Record(7);
  for (auto _ : AEtat) table->SupprimerArticle(table->Ajouter(record));
}
void AjoutSuppression_UnorderedMap(benchmark::State& AEtat) {
  auto table = TableHash();
  const TRecord64 record = Record(7);
  uint32_t suivant = kNombre + 1;
  for (auto _ : AEtat) {
    table.emplace(suivant, record);
    table.erase(suivant++);
  }
}
void AjoutSuppression_VecteurSlots(benchmark::State& AEtat) {
  auto table = TableSlots();
  const TRecord64 record = Record(7);
  for (auto _ : AEtat) table.Supprimer(table.Ajouter(record));
}

void Lecture_Xi(benchmark::State& AEtat) {
  auto table = TableXi();
  uint32_t graine = 1;
  for (auto _ : AEtat) benchmark::DoNotOptimize(table->Contenu(NumeroSuivant(graine))->A);
}
void Lecture_UnorderedMap(benchmark::State& AEtat) {
  auto table = TableHash();
  uint32_t graine = 1;
  for (auto _ : AEtat) benchmark::DoNotOptimize(table.find(NumeroSuivant(graine))->second.A);
}
void Lecture_VecteurSlots(benchmark::State& AEtat) {
  auto table = TableSlots();
  uint32_t graine = 1;
  for (auto _ : AEtat) benchmark::DoNotOptimize(table.Slots[NumeroSuivant(graine) - 1]->A);
}

void Remplacement_Xi(benchmark::State& AEtat) {
  auto table = TableXi();
  const TRecord64 record = Record(9);
  uint32_t graine = 1;
  for (auto _ : AEtat) table->Remplacer(NumeroSuivant(graine), record);
}
void Remplacement_UnorderedMap(benchmark::State& AEtat) {
  auto table = TableHash();
  const TRecord64 record = Record(9);
  uint32_t graine = 1;
  for (auto _ : AEtat) table.find(NumeroSuivant(graine))->second = record;
}
void Remplacement_VecteurSlots(benchmark::State& AEtat) {
  auto table = TableSlots();
  const TRecord64 record = Record(9);
  uint32_t graine = 1;
  for (auto _ : AEtat) table.Slots[NumeroSuivant(graine) - 1] = record;
}

// A level of 10,000 replacements, undone.
void Annulation10000_Xi(benchmark::State& AEtat) {
  auto table = TableXi();
  const TRecord64 record = Record(9);
  for (auto _ : AEtat) {
    table->DebutTransaction();
    for (uint32_t n = 1; n <= kNombre; ++n) table->Remplacer(n, record);
    table->AnnulerTransaction();
  }
}
void Annulation10000_CopieVecteur(benchmark::State& AEtat) {
  auto table = TableSlots();
  const TRecord64 record = Record(9);
  for (auto _ : AEtat) {
    const TSlots copie = table;
    for (uint32_t n = 1; n <= kNombre; ++n) table.Slots[n - 1] = record;
    table = copie;
  }
}

BENCHMARK(AjoutSuppression_Xi);
BENCHMARK(AjoutSuppression_UnorderedMap);
BENCHMARK(AjoutSuppression_VecteurSlots);
BENCHMARK(Lecture_Xi);
BENCHMARK(Lecture_UnorderedMap);
BENCHMARK(Lecture_VecteurSlots);
BENCHMARK(Remplacement_Xi);
BENCHMARK(Remplacement_UnorderedMap);
BENCHMARK(Remplacement_VecteurSlots);
BENCHMARK(Annulation10000_Xi)->Unit(benchmark::kMicrosecond);
BENCHMARK(Annulation10000_CopieVecteur)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ql
