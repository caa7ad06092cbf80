// The UTF-8 <-> UTF-16 conversions of the edges (Utf8VersString,
// StringVersUtf8, AjouterUtf8) against ICU's u_strFromUTF8WithSub and
// u_strToUTF8WithSub writing into an output sized for the worst case, on
// texts of 32 and 65536 UTF-16 code units: French (mostly ASCII, accented
// letters, a few three-byte characters), Greek (two-byte letters between
// ASCII spaces and signs) and Chinese (three-byte characters, a few ASCII
// digits) towards UTF-8, French back from it.
#include <benchmark/benchmark.h>

#include <unicode/ustring.h>

#include <string>

#include "framework/base/Chaine.h"

namespace ql {
namespace {

// The first ALongueur code units of a sentence repeated: French (0), Greek
// (1) or Chinese (2).
String TexteBench(int64_t ALangue, int64_t ALongueur) {
  static const String phrases[] = {
      u"L'opérateur a demandé l'arrêt du contrôleur « atelier nord » à 14 h ; "
      u"la tâche reprendra dès que le réseau sera rétabli. Coût estimé : 12 €. ",
      u"Ο χειριστής ζήτησε τη διακοπή του ελεγκτή «βόρειο εργαστήριο» στις 14:00· "
      u"η εργασία θα συνεχιστεί μόλις αποκατασταθεί το δίκτυο. Εκτιμώμενο κόστος: 12 €. ",
      u"操作员已于14时请求停止“北区车间”控制器；网络恢复后，任务将立即继续。预计费用：12欧元。",
  };
  const String& phrase = phrases[ALangue];
  String texte;
  while (static_cast<int64_t>(texte.size()) < ALongueur) texte += phrase;
  texte.resize(static_cast<size_t>(ALongueur));
  return texte;
}

String TexteFrancais(int64_t ALongueur) { return TexteBench(0, ALongueur); }

void VersUtf8_Notre(benchmark::State& AEtat) {
  const String texte = TexteBench(AEtat.range(0), AEtat.range(1));
  for (auto _ : AEtat) benchmark::DoNotOptimize(StringVersUtf8(texte));
  AEtat.SetItemsProcessed(AEtat.iterations() * AEtat.range(1));
}

void AjouterUtf8_Notre(benchmark::State& AEtat) {
  const String texte = TexteBench(AEtat.range(0), AEtat.range(1));
  std::string sortie;
  for (auto _ : AEtat) {
    sortie.clear();
    AjouterUtf8(sortie, texte);
    benchmark::DoNotOptimize(sortie.data());
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * AEtat.range(1));
}

void VersUtf8_Icu(benchmark::State& AEtat) {
  const String texte = TexteBench(AEtat.range(0), AEtat.range(1));
  for (auto _ : AEtat) {
    std::string sortie(texte.size() * 3, '\0');
    int32_t longueur = 0;
    UErrorCode erreur = U_ZERO_ERROR;
    u_strToUTF8WithSub(sortie.data(), static_cast<int32_t>(sortie.size()), &longueur, texte.data(),
                       static_cast<int32_t>(texte.size()), 0xFFFD, nullptr, &erreur);
    sortie.resize(static_cast<size_t>(longueur));
    benchmark::DoNotOptimize(sortie);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * AEtat.range(1));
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
// Language (French, Greek, Chinese), then length.
#define QL_LANGUES_LONGUEURS ArgsProduct({{0, 1, 2}, {32, 65536}})

BENCHMARK(VersUtf8_Notre)->QL_LANGUES_LONGUEURS;
BENCHMARK(AjouterUtf8_Notre)->QL_LANGUES_LONGUEURS;
BENCHMARK(VersUtf8_Icu)->QL_LANGUES_LONGUEURS;
BENCHMARK(DepuisUtf8_Notre)->QL_LONGUEURS;
BENCHMARK(DepuisUtf8_Icu)->QL_LONGUEURS;

}  // namespace
}  // namespace ql
