// The process's string comparison (ComparerChainesLocale, the order of the
// string containers): through the platform's collation, as before the ICU
// manager starts or with the option off, and through the ICU interceptor.
// Pairs of French words of 6 to 14 characters sharing a prefix.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/base/ComparaisonLocale.h"
#include "framework/texte/GestionIcu.h"

namespace ql {
namespace {

const std::vector<String>& Mots() {
  static const std::vector<String> mots = {
      u"contrôleur", u"contrôle", u"Console", u"consoler", u"élève", u"Élever", u"élevé",
      u"planification", u"planifier", u"Planning", u"côte", u"cote", u"coté", u"Côté",
  };
  return mots;
}

void Comparer(benchmark::State& AEtat) {
  const std::vector<String>& mots = Mots();
  std::size_t i = 0;
  for (auto _ : AEtat) {
    const String& a = mots[i % mots.size()];
    const String& b = mots[(i * 7 + 3) % mots.size()];
    benchmark::DoNotOptimize(ComparerChainesLocale(a, b));
    ++i;
  }
}

void ComparerNatif(benchmark::State& AEtat) { Comparer(AEtat); }

void ComparerIcu(benchmark::State& AEtat) {
  const IPtr<IGestionIcu> gestion = Creer<TGestionIcu>(true);
  Comparer(AEtat);
}

BENCHMARK(ComparerNatif);
BENCHMARK(ComparerIcu);

}  // namespace
}  // namespace ql
