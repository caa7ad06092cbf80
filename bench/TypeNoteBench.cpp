// Sorting 10^6 marks with TCompareTypeNote (the order that puts the special
// values in a fixed place) against std::sort of the same values as plain
// doubles with "<": the ratio is the cost of the special-value order. The
// marks are random ordinary marks (0 to 20, two decimals) with one value in
// twenty special (absent, excused, not marked, congratulations...), which
// the doubles' run replaces by the number 25 ("<" has no order over
// not-a-numbers). The marks are sorted through the comparer as the
// framework's lists call it (TypeListe<TypeNote>::Trier) and directly with
// std::sort over TCompareTypeNote::Comparer. Each measure sorts a fresh copy
// of the same input; the copy is not timed. Run with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=5 to
// interleave the peers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "framework/containers/Generics.Liste.h"
#include "framework/valeurs/Type_Note.h"

namespace ql {
namespace {

constexpr int kNombreNotes = 1'000'000;
// "<" is no order over not-a-numbers (std::sort may then misbehave): the
// doubles' run holds a number above the marks where the marks hold a
// special value.
constexpr double kDoubleAuLieuDeSpeciale = 25.0;

std::vector<TypeNote> Notes() {
  const TypeNote speciales[] = {NoteNonRendu,     NoteAbsent,     NoteInapte,        NoteDispense, NoteNonNote,
                                NoteZeroNonRendu, NoteZeroAbsent, NoteFelicitations, NoteMasquee};
  std::mt19937 generateur(20261215);
  std::vector<TypeNote> notes(kNombreNotes);
  for (TypeNote& note : notes) {
    if (generateur() % 20 == 0) {
      note = speciales[generateur() % std::size(speciales)];
    } else {
      note = static_cast<double>(generateur() % 2001) / 100;
    }
  }
  return notes;
}

template <class T, class FTri>
void Mesurer(benchmark::State& AEtat, const std::vector<T>& ADonnees, FTri ATri) {
  std::vector<T> v;
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    v = ADonnees;
    AEtat.ResumeTiming();
    ATri(v);
    benchmark::DoNotOptimize(v.data());
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * kNombreNotes);
}

void BM_Doubles_StdSort(benchmark::State& AEtat) {
  std::vector<double> doubles;
  for (const TypeNote note : Notes()) doubles.push_back(note.EstOrdinaire() ? note.Valeur : kDoubleAuLieuDeSpeciale);
  Mesurer(AEtat, doubles, [](std::vector<double>& v) { std::sort(v.begin(), v.end()); });
}

void BM_Notes_StdSortTCompareTypeNote(benchmark::State& AEtat) {
  Mesurer(AEtat, Notes(), [](std::vector<TypeNote>& v) {
    std::sort(v.begin(), v.end(), [](TypeNote A, TypeNote B) { return TCompareTypeNote::Comparer(A, B) < 0; });
  });
}

void BM_Notes_TypeListeTrier(benchmark::State& AEtat) {
  const std::vector<TypeNote> donnees = Notes();
  TypeListe<TypeNote> liste;
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    liste = TypeListe<TypeNote>(donnees);
    AEtat.ResumeTiming();
    liste.Trier();
    benchmark::DoNotOptimize(liste.Nombre());
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * kNombreNotes);
}

BENCHMARK(BM_Doubles_StdSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Notes_StdSortTCompareTypeNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Notes_TypeListeTrier)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql
