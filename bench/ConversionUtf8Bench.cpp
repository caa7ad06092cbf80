// The UTF-8 <-> UTF-16 conversions of the edges (Utf8VersString,
// StringVersUtf8, AjouterUtf8) against ICU's u_strFromUTF8WithSub and
// u_strToUTF8WithSub writing into an output sized for the worst case, on
// French text (mostly ASCII, accented letters, a few three-byte characters)
// of 32 and 65536 UTF-16 code units.
#include <benchmark/benchmark.h>

#include <unicode/ustring.h>

#include <string>

#include "framework/base/Chaine.h"

namespace ql {
namespace {

String TexteFrancais(int64_t ALongueur) {
  static const String phrase =
      u"L'opérateur a demandé l'arrêt du contrôleur « atelier nord » à 14 h ; "
      u"la tâche reprendra dès que le réseau sera rétabli. Coût estimé : 12 €. ";
  String texte;
  while (static_cast<int64_t>(texte.size()) < ALongueur) texte += phrase;
  texte.resize(static_cast<size_t>(ALongueur));
  return texte;
}

void VersUtf8_Notre(benchmark::State& AEtat) {
  const String texte = TexteFrancais(AEtat.range(0));
  for (auto _ : AEtat) benchmark::DoNotOptimize(StringVersUtf8(texte));
  AEtat.SetItemsProcessed(AEtat.iterations() * AEtat.range(0));
}

void AjouterUtf8_Notre(benchmark::State& AEtat) {
  const String texte = TexteFrancais(AEtat.range(0));
  std::string sortie;
  for (auto _ : AEtat) {
    sortie.clear();
    AjouterUtf8(sortie, texte);
    benchmark::DoNotOptimize(sortie.data());
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * AEtat.range(0));
}

void VersUtf8_Icu(benchmark::State& AEtat) {
  const String texte = TexteFrancais(AEtat.range(0));
  for (auto _ : AEtat) {
    std::string sortie(texte.size() * 3, '\0');
    int32_t longueur = 0;
    UErrorCode erreur = U_ZERO_ERROR;
    u_strToUTF8WithSub(sortie.data(), static_cast<int32_t>(sortie.size()), &longueur, texte.data(),
                       static_cast<int32_t>(texte.size()), 0xFFFD, nullptr, &erreur);
    sortie.resize(static_cast<size_t>(longueur));
    benchmark::DoNotOptimize(sortie);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * AEtat.range(0));
}

void DepuisUtf8_Notre(benchmark::State& AEtat) {
  const std::string octets = StringVersUtf8(TexteFrancais(AEtat.range(0)));
  for (auto _ : AEtat) benchmark::DoNotOptimize(Utf8VersString(octets));
  AEtat.SetItemsProcessed(AEtat.iterations() * AEtat.range(0));
}

void DepuisUtf8_Icu(benchmark::State& AEtat) {
  const std::string octets = StringVersUtf8(TexteFrancais(AEtat.range(0)));
  for (auto _ : AEtat) {
    String sortie(octets.size(), u'\0');
    int32_t longueur = 0;
    UErrorCode erreur = U_ZERO_ERROR;
    u_strFromUTF8WithSub(sortie.data(), static_cast<int32_t>(sortie.size()), &longueur, octets.data(),
                         static_cast<int32_t>(octets.size()), 0xFFFD, nullptr, &erreur);
    sortie.resize(static_cast<size_t>(longueur));
    benchmark::DoNotOptimize(sortie);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * AEtat.range(0));
}

#define QL_LONGUEURS Arg(32)->Arg(65536)

BENCHMARK(VersUtf8_Notre)->QL_LONGUEURS;
BENCHMARK(AjouterUtf8_Notre)->QL_LONGUEURS;
BENCHMARK(VersUtf8_Icu)->QL_LONGUEURS;
BENCHMARK(DepuisUtf8_Notre)->QL_LONGUEURS;
BENCHMARK(DepuisUtf8_Icu)->QL_LONGUEURS;

}  // namespace
}  // namespace ql
