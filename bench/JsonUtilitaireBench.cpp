// TJSONUtilitaire::Parse then ToStr of a web client's request of about
// 4 KiB (the wrapper's cost on each JSON request of the HTTP layer), against
// nlohmann-json's own parse then dump of the same text. The wrapper takes
// and gives UTF-16 text, bounds the nesting while it parses and writes
// every character outside ASCII as an escape; nlohmann-json reads and
// writes UTF-8 as it is. The third pair is the wrapper's bounded parse on
// UTF-8, then the same dump, without the conversions.
#include <benchmark/benchmark.h>

#include <string>

#include "framework/serialisation/JSONUtilitaire.h"

namespace ql {
namespace {

// A request of the web console: a project's settings and its typed
// variables, about 4 KiB.
std::string Requete() {
  std::string texte = R"({"action":"enregistrerProjet","session":"6f1c2a9e-3b7d-4c55-9e0a-1d2b3c4d5e6f",)"
                      R"("projet":{"id":1207,"nom":"Contrôle des entrées — atelier été","version":3,"actif":true,)"
                      R"("options":{"langue":"fr-FR","fuseau":"Europe/Paris","arrondi":2,"separateur":";"},"variables":[)";
  for (int i = 0; i < 40; ++i) {
    if (i > 0) texte += ",";
    texte += R"({"_T":)" + std::to_string(i % 28) + R"(,"N":"variable_)" + std::to_string(i) +
             R"(","L":"Libellé de la variable n°)" + std::to_string(i) + R"(","V":)" +
             (i % 3 == 0 ? std::to_string(i * 1000 + 7) : R"("valeur \"citée\" )" + std::to_string(i) + R"(\r\nsuite")") +
             R"(,"P":)" + std::to_string(i) + "}";
  }
  texte += R"(],"liste":[1,2,3,5,8,13,21,34,55,89,144,233,377,610,987],"note":"<p>Texte riche</p>"}})";
  return texte;
}

const std::string kRequeteUtf8 = Requete();
const String kRequete = Utf8VersString(kRequeteUtf8);

void ParseToStr_JSONUtilitaire(benchmark::State& AEtat) {
  for (auto _ : AEtat) {
    std::unique_ptr<TValeurJson> objet = TJSONUtilitaire::Parse(kRequete);
    benchmark::DoNotOptimize(TJSONUtilitaire::ToStr(objet.get()));
  }
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations() * kRequeteUtf8.size()));
}

void ParseDump_NlohmannJson(benchmark::State& AEtat) {
  for (auto _ : AEtat) {
    const nlohmann::json objet = nlohmann::json::parse(kRequeteUtf8);
    benchmark::DoNotOptimize(objet.dump());
  }
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations() * kRequeteUtf8.size()));
}

void AnalyseBorneeDump_Utf8(benchmark::State& AEtat) {
  for (auto _ : AEtat) {
    std::unique_ptr<TValeurJson> objet = AnalyserJsonBorne(kRequeteUtf8);
    benchmark::DoNotOptimize(objet->dump());
  }
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations() * kRequeteUtf8.size()));
}

BENCHMARK(ParseToStr_JSONUtilitaire);
BENCHMARK(ParseDump_NlohmannJson);
BENCHMARK(AnalyseBorneeDump_Utf8);

}  // namespace
}  // namespace ql
