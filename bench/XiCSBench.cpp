// What the client-server table's checks cost, against the plain Xi table
// holding the same record, in the same run:
// - creating an article whose two references are checked (and deleting it
//   again, an undesignated article), against the plain table's
//   AjouterArticle and SupprimerArticle;
// - the deletion check of an article designated by 1,000 others (refused,
//   with its exception), against the plain table's deletion of an article
//   (added back to keep the table as it was).
// Run pinned: taskset -c 7 XiCSBench --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdint>

#include "data/tables/XiCS.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {
namespace {

struct TCibleBench {
  uint32_t Ident = 0;
  int32_t Valeur = 0;
};
QL_ARTICLE(TCibleBench, Ident, Valeur)

struct TFicheBench {
  uint32_t Ident = 0;
  uint32_t NumeroA = 0;
  uint32_t NumeroB = 0;
  int32_t Valeur = 0;
};
QL_ARTICLE(TFicheBench, Ident, NumeroA, NumeroB, Valeur)

class TXiCibleBench : public TXiClientServeur<TCibleBench> {
  QL_CLASSE(TXiCibleBench, TXiClientServeur_)
};

class TXiFicheBench : public TXiClientServeur<TFicheBench> {
  QL_CLASSE(TXiFicheBench, TXiClientServeur_)

 public:
  TXiCibleBench* CiblesA = nullptr;
  TXiCibleBench* CiblesB = nullptr;
  void DeclarerReferencements() override {
    DeclarerReferencementSimple(u"NumeroA", CiblesA, false);
    DeclarerReferencementSimple(u"NumeroB", CiblesB, false);
  }
};

constexpr uint32_t kNbCibles = 100;
constexpr uint32_t kNbDesignants = 1000;

// Two destination tables of 100 articles, and 1,000 articles designating
// the first article of each.
struct TBaseBench {
  IPtr<TXiCibleBench> CiblesA = Creer<TXiCibleBench>();
  IPtr<TXiCibleBench> CiblesB = Creer<TXiCibleBench>();
  IPtr<TXiFicheBench> Fiches = Creer<TXiFicheBench>();

  TBaseBench() {
    Fiches->CiblesA = CiblesA.Get();
    Fiches->CiblesB = CiblesB.Get();
    Fiches->DeclarerReferencements();
    for (uint32_t i = 0; i < kNbCibles; ++i) {
      CiblesA->CreerArticle(TCibleBench{0, static_cast<int32_t>(i)});
      CiblesB->CreerArticle(TCibleBench{0, static_cast<int32_t>(i)});
    }
    for (uint32_t i = 0; i < kNbDesignants; ++i) Fiches->CreerArticle(TFicheBench{0, 1, 1, static_cast<int32_t>(i)});
  }
};

// The plain table with the same articles.
IPtr<TXi<TFicheBench>> TablePlate() {
  IPtr<TXi<TFicheBench>> table = Creer<TXi<TFicheBench>>();
  for (uint32_t i = 0; i < kNbDesignants; ++i) table->Ajouter(TFicheBench{0, 1, 1, static_cast<int32_t>(i)});
  return table;
}

void BM_XiCS_CreerEtSupprimer(benchmark::State& AEtat) {
  TBaseBench base;
  const TFicheBench fiche{0, 50, 60, 7};
  for (auto _ : AEtat) {
    const uint32_t numero = base.Fiches->CreerArticle(fiche);
    base.Fiches->SupprimerArticle(numero);
    benchmark::DoNotOptimize(numero);
  }
}
BENCHMARK(BM_XiCS_CreerEtSupprimer);

void BM_XiPlate_AjouterEtSupprimer(benchmark::State& AEtat) {
  IPtr<TXi<TFicheBench>> table = TablePlate();
  const TFicheBench fiche{0, 50, 60, 7};
  for (auto _ : AEtat) {
    const uint32_t numero = table->Ajouter(fiche);
    table->SupprimerArticle(numero);
    benchmark::DoNotOptimize(numero);
  }
}
BENCHMARK(BM_XiPlate_AjouterEtSupprimer);

void BM_XiCS_SuppressionRefusee1000(benchmark::State& AEtat) {
  TBaseBench base;
  for (auto _ : AEtat) {
    try {
      base.CiblesA->SupprimerArticle(1);
    } catch (const EExceptionReferencementArticleSurSuppression&) {
      benchmark::ClobberMemory();
    }
  }
}
BENCHMARK(BM_XiCS_SuppressionRefusee1000);

void BM_XiPlate_SupprimerEtRemettre(benchmark::State& AEtat) {
  IPtr<TXi<TFicheBench>> table = TablePlate();
  const TFicheBench fiche{0, 1, 1, 7};
  for (auto _ : AEtat) {
    table->SupprimerArticle(1);
    benchmark::DoNotOptimize(table->Ajouter(fiche));
  }
}
BENCHMARK(BM_XiPlate_SupprimerEtRemettre);

}  // namespace
}  // namespace ql
