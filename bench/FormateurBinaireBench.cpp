// The binary formatter's cost per value, as the remote-call path pays it:
// typed writes and reads of integers, doubles and short strings through the
// formatter interface, into and out of one in-memory stream.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"

namespace ql {
namespace {

constexpr int32_t kValeursParTour = 256;

// Each round writes kValeursParTour values with AEcrire (given the formatter
// and the rank), then reads them back with ALire.
template <class FEcrire, class FLire>
void MesurerEcritureLecture(benchmark::State& AEtat, FEcrire&& AEcrire, FLire&& ALire) {
  TMemoryStream flux;
  IPtr<IFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  for (auto _ : AEtat) {
    flux.SetPosition(0);
    for (int32_t i = 0; i < kValeursParTour; ++i) AEcrire(*formateur, i);
    flux.SetPosition(0);
    for (int32_t i = 0; i < kValeursParTour; ++i) benchmark::DoNotOptimize(ALire(*formateur));
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * kValeursParTour);
}

void BM_EcrireLireIntegers(benchmark::State& AEtat) {
  MesurerEcritureLecture(
      AEtat, [](IFormatter& AFormateur, int32_t ARang) { AFormateur.EcrireInteger(ARang); },
      [](IFormatter& AFormateur) { return AFormateur.LireInteger(); });
}

void BM_EcrireLireDoubles(benchmark::State& AEtat) {
  MesurerEcritureLecture(
      AEtat, [](IFormatter& AFormateur, int32_t ARang) { AFormateur.EcrireDouble(ARang * 0.5); },
      [](IFormatter& AFormateur) { return AFormateur.LireDouble(); });
}

void BM_EcrireLireStrings(benchmark::State& AEtat) {
  const String texte = u"session-0042";
  MesurerEcritureLecture(
      AEtat, [&](IFormatter& AFormateur, int32_t) { AFormateur.EcrireString(texte); },
      [](IFormatter& AFormateur) { return AFormateur.LireString(); });
}

BENCHMARK(BM_EcrireLireIntegers);
BENCHMARK(BM_EcrireLireDoubles);
BENCHMARK(BM_EcrireLireStrings);

}  // namespace
}  // namespace ql
