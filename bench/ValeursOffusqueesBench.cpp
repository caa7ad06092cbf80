// One comparison of a login index: ComparerValeursOffusquees of two different
// obfuscated 16-character logins under {coIgnoreCase, coIgnoreNonSpace}
// (both blocks restored, then compared in the user's locale: by the
// platform's collation, and through the ICU interceptor the controller
// installs), against the peer ICU: a collator of primary strength (case and
// accents ignored) comparing the same two clear texts. Compare them in the
// same run:
// taskset -c 7 ValeursOffusqueesBench --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <unicode/ucol.h>

#include <cstdint>
#include <vector>

#include "framework/texte/GestionIcu.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {
namespace {

// Pairs of different 16-character logins, accents and case mixed.
const std::vector<std::pair<String, String>>& Logins() {
  static const std::vector<std::pair<String, String>> logins = {
      {u"Émile.Durand-042", u"emile.durand-043"},
      {u"jean-françois.lb", u"Jean-Francois.LC"},
      {u"Hélène.Marchal01", u"helene.marchal02"},
      {u"zoé.castellan.99", u"Zoe.Castellan.98"},
  };
  return logins;
}

void ComparerLogins(benchmark::State& AEtat) {
  std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> blocs;
  for (const auto& [gauche, droite] : Logins()) blocs.emplace_back(OffusquerChaine(gauche), OffusquerChaine(droite));
  const TCompareOptions mode{coIgnoreCase, coIgnoreNonSpace};
  size_t i = 0;
  for (auto _ : AEtat) {
    const auto& [gauche, droite] = blocs[i++ % blocs.size()];
    benchmark::DoNotOptimize(ComparerValeursOffusquees(gauche, droite, mode));
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}

void ComparerLoginsOffusques(benchmark::State& AEtat) { ComparerLogins(AEtat); }

void ComparerLoginsOffusquesIntercepteurIcu(benchmark::State& AEtat) {
  const IPtr<IGestionIcu> gestion = Creer<TGestionIcu>(true);
  ComparerLogins(AEtat);
}

void ComparerLoginsIcu(benchmark::State& AEtat) {
  UErrorCode erreur = U_ZERO_ERROR;
  UCollator* collateur = ucol_open("fr_FR", &erreur);
  if (U_FAILURE(erreur)) {
    AEtat.SkipWithError("no ICU collator");
    return;
  }
  ucol_setStrength(collateur, UCOL_PRIMARY);
  const auto& logins = Logins();
  size_t i = 0;
  for (auto _ : AEtat) {
    const auto& [gauche, droite] = logins[i++ % logins.size()];
    benchmark::DoNotOptimize(ucol_strcoll(collateur, gauche.data(), static_cast<int32_t>(gauche.size()),
                                          droite.data(), static_cast<int32_t>(droite.size())));
  }
  ucol_close(collateur);
  AEtat.SetItemsProcessed(AEtat.iterations());
}

BENCHMARK(ComparerLoginsOffusques);
BENCHMARK(ComparerLoginsOffusquesIntercepteurIcu);
BENCHMARK(ComparerLoginsIcu);

}  // namespace
}  // namespace ql
