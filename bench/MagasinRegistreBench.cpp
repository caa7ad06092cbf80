// Loading the registry's store (TMagasinRegistre) against nlohmann-json
// with a std::unordered_map: each reads the same store file of N keys (one
// 96-byte value each; 56,000 keys make 15 MiB, near the store's bound) and
// looks up its last key. The store also bounds the depth, checks every field,
// folds each name's case with ICU, decodes the values and refuses a name met
// twice; the peer parses the file and puts each key's path in the map,
// refusing one met twice. Both must grow linearly with N (the fitted
// complexity of each, "N"). The third contender is the peer's parser with its
// depth callback, which the store does not use: it grows with the square of
// N.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>

#include "platform/systeme/MagasinRegistre.h"

namespace ql::platform {
namespace {

// A store folder per key count, written once and removed at exit.
class TMagasinsMesures {
 public:
  TMagasinsMesures() {
    std::random_device alea;
    FRacine = std::filesystem::temp_directory_path() / ("ql-bench-registre-" + std::to_string(alea()));
  }
  ~TMagasinsMesures() {
    std::error_code erreur;
    std::filesystem::remove_all(FRacine, erreur);
  }

  // The folder of the store of ANombre keys.
  const std::string& Dossier(int64_t ANombre) {
    std::string& dossier = FDossiers[ANombre];
    if (!dossier.empty()) return dossier;
    dossier = (FRacine / std::to_string(ANombre)).string();
    std::filesystem::create_directories(dossier);
    std::string valeur;
    for (int i = 0; i < 96; ++i) valeur += "5a";
    std::string texte = R"({"Format":1,"Clefs":[{"Chemin":"Logiciel","Valeurs":[]})";
    for (int64_t i = 0; i < ANombre; ++i) {
      texte += R"(,{"Chemin":"Logiciel\\Clef)" + std::to_string(i) +
               R"(","Valeurs":[{"Nom":"Donnee","Type":3,"Donnees":")" + valeur + R"("}]})";
    }
    std::ofstream(dossier + "/" + kNomFichierMagasinRegistre, std::ios::binary) << texte << "]}";
    return dossier;
  }

 private:
  std::filesystem::path FRacine;
  std::map<int64_t, std::string> FDossiers;
};

TMagasinsMesures& Magasins() {
  static TMagasinsMesures magasins;
  return magasins;
}

std::string DerniereClef(int64_t ANombre) { return "Logiciel\\Clef" + std::to_string(ANombre - 1); }

std::string LireFichier(const std::string& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  std::ostringstream texte;
  texte << flux.rdbuf();
  return texte.str();
}

void Conclure(benchmark::State& AEtat, const std::string& ADossier) {
  AEtat.SetComplexityN(AEtat.range(0));
  AEtat.SetBytesProcessed(AEtat.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(ADossier + "/" + kNomFichierMagasinRegistre)));
}

void Charger_Magasin(benchmark::State& AEtat) {
  const std::string& dossier = Magasins().Dossier(AEtat.range(0));
  const TMagasinRegistre magasin(dossier);
  const std::string clef = DerniereClef(AEtat.range(0));
  for (auto _ : AEtat) {
    if (!magasin.ClefExiste(clef)) AEtat.SkipWithError("last key not found");
  }
  Conclure(AEtat, dossier);
}

// The peer: the file parsed, each key's path put in a map.
template <typename FAnalyser>
void ChargerPair(benchmark::State& AEtat, FAnalyser&& AAnalyser) {
  const std::string& dossier = Magasins().Dossier(AEtat.range(0));
  const std::string chemin = dossier + "/" + kNomFichierMagasinRegistre;
  const std::string clef = DerniereClef(AEtat.range(0));
  for (auto _ : AEtat) {
    const nlohmann::json document = AAnalyser(LireFichier(chemin));
    std::unordered_map<std::string, const nlohmann::json*> clefs;
    const nlohmann::json& liste = document.at("Clefs");
    clefs.reserve(liste.size());
    for (const nlohmann::json& c : liste) {
      if (!clefs.emplace(c.at("Chemin").get<std::string>(), &c).second) AEtat.SkipWithError("key met twice");
    }
    if (!clefs.contains(clef)) AEtat.SkipWithError("last key not found");
  }
  Conclure(AEtat, dossier);
}

void Charger_NlohmannUnorderedMap(benchmark::State& AEtat) {
  ChargerPair(AEtat, [](const std::string& ATexte) { return nlohmann::json::parse(ATexte); });
}

void Charger_NlohmannRappelProfondeur(benchmark::State& AEtat) {
  ChargerPair(AEtat, [](const std::string& ATexte) {
    return nlohmann::json::parse(
        ATexte, [](int AProfondeur, nlohmann::json::parse_event_t, nlohmann::json&) { return AProfondeur <= 6; });
  });
}

#define QL_TAILLES_MAGASIN_REGISTRE \
  Arg(7000)->Arg(14000)->Arg(28000)->Arg(56000)->Unit(benchmark::kMillisecond)->Complexity()
BENCHMARK(Charger_Magasin)->QL_TAILLES_MAGASIN_REGISTRE;
BENCHMARK(Charger_NlohmannUnorderedMap)->QL_TAILLES_MAGASIN_REGISTRE;
BENCHMARK(Charger_NlohmannRappelProfondeur)->QL_TAILLES_MAGASIN_REGISTRE;
#undef QL_TAILLES_MAGASIN_REGISTRE

}  // namespace
}  // namespace ql::platform
