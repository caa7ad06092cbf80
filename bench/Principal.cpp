// The main of every benchmark program: the programs' memory settings, then
// Google Benchmark's own main.
#include <benchmark/benchmark.h>

#include "platform/systeme/GestionnaireMemoire.h"

int main(int argc, char** argv) {
  ql::platform::ConfigurerGestionnaireMemoire();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
