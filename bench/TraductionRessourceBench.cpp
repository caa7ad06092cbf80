// A resource-string load through the translation dictionary (the installed
// translator: key lowered, map lookup, preferred languages walked) against a
// std::unordered_map find of the same key with a copy of its text, in the
// same run. The dictionary holds two languages, so the preferred languages
// are walked on each load.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/application/DictionnaireTraductions.h"
#include "framework/texte/CatalogueMO.h"

namespace ql {
namespace {

QL_RESOURCESTRING(TraductionRessourceBench_RS_Message, u"Connexion établie avec le poste")

// An MO catalogue holding only its header entry, naming English.
std::vector<uint8_t> CatalogueAnglaisVide() {
  const std::string enTete = "Language: en_US\n";
  std::vector<uint8_t> octets;
  const auto mot = [&](uint32_t AValeur) {
    for (int i = 0; i < 4; ++i) octets.push_back(static_cast<uint8_t>(AValeur >> (8 * i)));
  };
  // Magic, revision, one message, key and translation tables, no hash table.
  for (const uint32_t valeur : {0x950412deu, 0u, 1u, 28u, 36u, 0u, 44u}) mot(valeur);
  mot(0);
  mot(44);
  mot(static_cast<uint32_t>(enTete.size()));
  mot(45);
  octets.push_back(0);
  octets.insert(octets.end(), enTete.begin(), enTete.end());
  octets.push_back(0);
  return octets;
}

void Chargement_Dictionnaire(benchmark::State& AEtat) {
  static const std::vector<uint8_t> octets = CatalogueAnglaisVide();
  AttacherCatalogueTraductions(std::make_shared<const TCatalogueMO>(std::span<const uint8_t>(octets)));
  if (TSingletonDictionnaireTraductions::GetDictionnaire() == nullptr) AEtat.SkipWithError("no dictionary");
  for (auto _ : AEtat) benchmark::DoNotOptimize(ChargerChaineRessource(TraductionRessourceBench_RS_Message));
  DetacherCataloguesTraductions();
}

void Chargement_UnorderedMap(benchmark::State& AEtat) {
  std::unordered_map<std::string, String> textes;
  for (const TChaineRessourceDeclaree& declaree : ChainesRessourceDeclarees()) textes.emplace(declaree.Cle, declaree.Texte);
  for (auto _ : AEtat) {
    const auto trouve = textes.find(TraductionRessourceBench_RS_Message.Cle);
    String texte = trouve->second;
    benchmark::DoNotOptimize(texte);
  }
}

BENCHMARK(Chargement_Dictionnaire);
BENCHMARK(Chargement_UnorderedMap);

}  // namespace
}  // namespace ql
