// A non-unique comparison index of a Xi table against a std::multimap from
// key to number kept beside a vector of records: 10^5 articles, then 10^5 key
// changes in the same random order for both. Two shapes: the changes then one
// read (the index places its pending numbers in one sorted batch), and a
// lookup of the changed key after each change. The index's figures include
// the table's own change.
// Run pinned: taskset -c 7 IndexXiBench --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "data/tables/IndexXi.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/champs/ComparateurChamps.h"
#include "framework/champs/InfosChamps.h"

namespace ql {
namespace {

struct TArticleBench {
  int32_t Cle = 0;
  int32_t Autre = 0;
};
QL_ARTICLE(TArticleBench, Cle, Autre)

constexpr uint32_t kNbArticles = 100'000;
constexpr uint32_t kNbChangements = 100'000;
constexpr uint32_t kNbCles = 20'000;

struct TChangement {
  uint32_t Numero;  // from 1
  int32_t Cle;
};

const std::vector<TChangement>& Changements() {
  static const std::vector<TChangement> changements = [] {
    std::mt19937 alea(12345);
    std::vector<TChangement> liste;
    for (uint32_t i = 0; i < kNbChangements; ++i) {
      liste.push_back({1 + static_cast<uint32_t>(alea() % kNbArticles), static_cast<int32_t>(alea() % kNbCles)});
    }
    return liste;
  }();
  return changements;
}

int32_t CleInitiale(uint32_t ANumero) { return static_cast<int32_t>((ANumero * 7919u) % kNbCles); }

struct TTableIndexee {
  IPtr<TXi<TArticleBench>> Table = Creer<TXi<TArticleBench>>();
  TIndexComparaison_* Index = nullptr;

  TTableIndexee() {
    for (uint32_t numero = 1; numero <= kNbArticles; ++numero) Table->Ajouter({CleInitiale(numero), 0});
    Index = TIndexComparaison_::Creer(Table.Get(),
                                      TComparateurChamps::CreerDepuisChamps({u"Cle"}, *Table->GetInfosChamps()),
                                      TAuxDeclIndex::Fixe(false), nullptr);
  }
};

struct TMultimapIndexee {
  std::vector<TArticleBench> Articles;
  std::multimap<int32_t, uint32_t> Index;
  std::vector<std::multimap<int32_t, uint32_t>::iterator> Places;

  TMultimapIndexee() : Articles(kNbArticles + 1), Places(kNbArticles + 1) {
    for (uint32_t numero = 1; numero <= kNbArticles; ++numero) {
      Articles[numero] = {CleInitiale(numero), 0};
      Places[numero] = Index.emplace(Articles[numero].Cle, numero);
    }
  }
  void Changer(uint32_t ANumero, int32_t ACle) {
    Index.erase(Places[ANumero]);
    Articles[ANumero].Cle = ACle;
    Places[ANumero] = Index.emplace(ACle, ANumero);
  }
};

// Times AFaire on a freshly filled target each iteration; building and
// freeing the target are left out.
template <class TCible, class TFaire>
void MesurerSurCibleNeuve(benchmark::State& AEtat, TFaire&& AFaire) {
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    auto cible = std::make_unique<TCible>();
    AEtat.ResumeTiming();
    AFaire(*cible);
    AEtat.PauseTiming();
    cible.reset();
    AEtat.ResumeTiming();
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * kNbChangements);
}

void BM_IndexXi_ChangementsPuisLecture(benchmark::State& AEtat) {
  MesurerSurCibleNeuve<TTableIndexee>(AEtat, [](TTableIndexee& ACible) {
    for (const TChangement& c : Changements()) ACible.Table->Remplacer(c.Numero, {c.Cle, 0});
    benchmark::DoNotOptimize(ACible.Index->GetNbNumeros());
  });
}
BENCHMARK(BM_IndexXi_ChangementsPuisLecture)->Unit(benchmark::kMillisecond);

void BM_Multimap_ChangementsPuisLecture(benchmark::State& AEtat) {
  MesurerSurCibleNeuve<TMultimapIndexee>(AEtat, [](TMultimapIndexee& ACible) {
    for (const TChangement& c : Changements()) ACible.Changer(c.Numero, c.Cle);
    benchmark::DoNotOptimize(ACible.Index.size());
  });
}
BENCHMARK(BM_Multimap_ChangementsPuisLecture)->Unit(benchmark::kMillisecond);

void BM_IndexXi_ChangementEtRecherche(benchmark::State& AEtat) {
  MesurerSurCibleNeuve<TTableIndexee>(AEtat, [](TTableIndexee& ACible) {
    for (const TChangement& c : Changements()) {
      const TArticleBench article{c.Cle, 0};
      ACible.Table->Remplacer(c.Numero, article);
      benchmark::DoNotOptimize(ACible.Index->ChercherNumero(&article, 0));
    }
  });
}
BENCHMARK(BM_IndexXi_ChangementEtRecherche)->Unit(benchmark::kMillisecond);

void BM_Multimap_ChangementEtRecherche(benchmark::State& AEtat) {
  MesurerSurCibleNeuve<TMultimapIndexee>(AEtat, [](TMultimapIndexee& ACible) {
    for (const TChangement& c : Changements()) {
      ACible.Changer(c.Numero, c.Cle);
      benchmark::DoNotOptimize(ACible.Index.find(c.Cle)->second);
    }
  });
}
BENCHMARK(BM_Multimap_ChangementEtRecherche)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql
