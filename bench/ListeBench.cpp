// TypeListe<int> against std::vector<int>: appending n values, reading by
// position, and searching an ascending list (IndiceDe's binary search against
// std::lower_bound). Positions and searched values follow one fixed
// pseudo-random sequence, the same for both containers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/containers/Generics.Liste.h"

namespace ql {
namespace {

// Each timed iteration of the read and search benchmarks does this many accesses whatever the
// container's size, so times at different sizes compare the cost of one access.
constexpr int kLectures = 4096;

// Positions below ANombre, spread by a multiplicative hash.
std::vector<int32_t> Positions(int32_t ANombre) {
  // ANombre must be above zero, since it is the divisor below. Unsigned arithmetic wraps modulo
  // 2^32, so the sequence is the same on every run.
  std::vector<int32_t> positions(kLectures);
  uint32_t graine = 12345;
  for (int32_t& position : positions) {
    graine = graine * 1664525u + 1013904223u;
    // The first seed becomes 87628868, which gives position 868 when ANombre is 1000. The
    // remainder stays below ANombre, so it fits an int32_t.
    position = static_cast<int32_t>(graine % static_cast<uint32_t>(ANombre));
  }
  return positions;
}

void AjoutListe(benchmark::State& AEtat) {
  const int nombre = static_cast<int>(AEtat.range(0));
  for (auto _ : AEtat) {
    // Built inside the timed loop, so its growth and its destruction count in the measure, as they
    // do for the vector.
    TypeListe<int> liste;
    for (int i = 0; i < nombre; ++i) liste.Ajouter(i);
    benchmark::DoNotOptimize(liste);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * nombre);
}

void AjoutVecteur(benchmark::State& AEtat) {
  const int nombre = static_cast<int>(AEtat.range(0));
  for (auto _ : AEtat) {
    std::vector<int> vecteur;
    // No reserve beforehand: the reallocations made as the vector grows are part of what is timed.
    for (int i = 0; i < nombre; ++i) vecteur.push_back(i);
    benchmark::DoNotOptimize(vecteur);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * nombre);
}

// Ascending values 0, 2, 4...: searched values hit half of the time.
TypeListe<int> ListeAscendante(int ANombre) {
  TypeListe<int> liste;
  for (int i = 0; i < ANombre; ++i) liste.Ajouter(2 * i);
  (void)liste.NonTrie();  // the order of the appended values is checked here, not in the timed loop
  return liste;
}

std::vector<int> VecteurAscendant(int ANombre) {
  std::vector<int> vecteur;
  for (int i = 0; i < ANombre; ++i) vecteur.push_back(2 * i);
  return vecteur;
}

void LecturePositionListe(benchmark::State& AEtat) {
  const int nombre = static_cast<int>(AEtat.range(0));
  const TypeListe<int> liste = ListeAscendante(nombre);
  const std::vector<int32_t> positions = Positions(nombre);
  for (auto _ : AEtat) {
    // 64 bits are needed: 4096 values of up to 1999998 can add up to about 8 billion.
    int64_t somme = 0;
    for (int32_t position : positions) somme += liste[position];
    benchmark::DoNotOptimize(somme);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * kLectures);
}

void LecturePositionVecteur(benchmark::State& AEtat) {
  const int nombre = static_cast<int>(AEtat.range(0));
  const std::vector<int> vecteur = VecteurAscendant(nombre);
  const std::vector<int32_t> positions = Positions(nombre);
  for (auto _ : AEtat) {
    int64_t somme = 0;
    for (int32_t position : positions) somme += vecteur[static_cast<size_t>(position)];
    benchmark::DoNotOptimize(somme);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * kLectures);
}

void RechercheListe(benchmark::State& AEtat) {
  const int nombre = static_cast<int>(AEtat.range(0));
  const TypeListe<int> liste = ListeAscendante(nombre);
  // Multiplier and increment are both odd, so the seed's parity alternates, and the even bound 2 *
  // nombre keeps it. Hits and misses therefore alternate exactly: for 1000 elements the first
  // value, 868, is found at index 434 and the next one is odd, hence absent.
  const std::vector<int32_t> valeurs = Positions(2 * nombre);
  for (auto _ : AEtat) {
    int64_t somme = 0;
    for (int32_t valeur : valeurs) somme += liste.IndiceDe(valeur);
    benchmark::DoNotOptimize(somme);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * kLectures);
}

void RechercheVecteur(benchmark::State& AEtat) {
  const int nombre = static_cast<int>(AEtat.range(0));
  const std::vector<int> vecteur = VecteurAscendant(nombre);
  const std::vector<int32_t> valeurs = Positions(2 * nombre);
  for (auto _ : AEtat) {
    int64_t somme = 0;
    for (int32_t valeur : valeurs) {
      const auto trouve = std::lower_bound(vecteur.begin(), vecteur.end(), valeur);
      // The end test must come first: with 1000 elements the last is 1998, so searching 1999
      // yields end(), which can't be dereferenced. A miss adds the complement of the size, here
      // -1001.
      somme += trouve != vecteur.end() && *trouve == valeur ? static_cast<int32_t>(trouve - vecteur.begin())
                                                            : ~static_cast<int32_t>(vecteur.size());
    }
    benchmark::DoNotOptimize(somme);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * kLectures);
}

// Runs at 1000, 10000, 100000 and 1000000 elements; both containers of a pair need the same range
// to stay comparable.
BENCHMARK(AjoutListe)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(AjoutVecteur)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(LecturePositionListe)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(LecturePositionVecteur)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(RechercheListe)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(RechercheVecteur)->RangeMultiplier(10)->Range(1000, 1000000);

}  // namespace
}  // namespace ql
