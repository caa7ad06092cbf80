// One smart search (both passes: a two-word text that few entries contain
// whole, so every other entry is tried word by word) over 10,000 and 100,000
// entries, against its peer: a plain substring loop over the same
// pre-normalised copies (std::u16string::find of the joined words); and the
// first normalisation of 100,000 entries (upper case, accents removed).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gui/recherche/ResultatsRecherche.h"

namespace ql {
namespace {

const char16_t* const kPrenoms[] = {u"Élodie", u"Jérôme", u"Benoît", u"Anaïs", u"Grégoire", u"Hélène", u"Loïc",
                                    u"Zoé", u"François", u"Cécile", u"Noël", u"Maëlle"};
const char16_t* const kNoms[] = {u"Lefèvre", u"Dupré", u"Girard", u"Bérénger", u"Moreau", u"Caron",
                                 u"Fontaine", u"Rivière", u"Leroy", u"Mercier", u"Bonnet"};

std::vector<TEntreeRecherche> Entrees(int64_t ANombre) {
  std::vector<TEntreeRecherche> entrees;
  entrees.reserve(static_cast<size_t>(ANombre));
  for (int64_t i = 0; i < ANombre; ++i) {
    String texte = kPrenoms[i % 12];
    texte += u' ';
    texte += kNoms[(i / 12) % 11];
    texte += u" ";
    for (const char c : std::to_string(i)) texte.push_back(static_cast<char16_t>(c));
    entrees.push_back({std::move(texte), nullptr});
  }
  return entrees;
}

std::vector<String> Normalisees(const std::vector<TEntreeRecherche>& AEntrees) {
  std::vector<String> normalisees;
  normalisees.reserve(AEntrees.size());
  for (const TEntreeRecherche& e : AEntrees) normalisees.push_back(NormaliserRecherche(e.Texte));
  return normalisees;
}

// "helene 12": few whole, many by words.
constexpr char16_t kTexte[] = u"helene 12";

void Recherche_Ql(benchmark::State& AEtat) {
  const std::vector<TEntreeRecherche> entrees = Entrees(AEtat.range(0));
  const std::vector<String> normalisees = Normalisees(entrees);
  TSearchResults resultats;
  for (auto _ : AEtat) {
    RechercherEntrees(entrees, normalisees, kTexte, sdPosIndependant, 8, resultats);
    benchmark::DoNotOptimize(resultats.data());
  }
  AEtat.counters["resultats"] = static_cast<double>(resultats.size());
}

void Recherche_BoucleSousChaine(benchmark::State& AEtat) {
  const std::vector<TEntreeRecherche> entrees = Entrees(AEtat.range(0));
  const std::vector<String> normalisees = Normalisees(entrees);
  const String cherche = NormaliserRecherche(kTexte);
  for (auto _ : AEtat) {
    size_t trouves = 0;
    for (const String& e : normalisees) trouves += e.find(cherche) != String::npos ? 1 : 0;
    benchmark::DoNotOptimize(trouves);
  }
}

void PremiereNormalisation_Ql(benchmark::State& AEtat) {
  const std::vector<TEntreeRecherche> entrees = Entrees(100000);
  for (auto _ : AEtat) benchmark::DoNotOptimize(Normalisees(entrees).data());
}

BENCHMARK(Recherche_Ql)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Recherche_BoucleSousChaine)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PremiereNormalisation_Ql)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql
