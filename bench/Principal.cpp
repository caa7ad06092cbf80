// The main of every benchmark program: the programs' memory settings, then
// Google Benchmark's own main.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "platform/systeme/GestionnaireMemoire.h"

int main(int argc, char** argv) {
  ql::platform::ConfigurerGestionnaireMemoire();
#ifdef QL_BENCH_OPTIMISATION_REDUITE
  std::fputs("Benchmark built without optimisation (QL_OPTIMISATION_BENCH): its figures mean nothing.\n", stderr);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
