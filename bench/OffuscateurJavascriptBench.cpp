// The web client's obfuscator (comments, asserts and normalisation) against
// Debian's uglifyjs (no compression, no mangling: it too drops comments and
// white space) on the same 1 MiB script in the web client's style: each reads
// the file, transforms it and writes the result, timed on the wall clock,
// once cold (the first run in this program: first allocations, first reading
// of the file, uglifyjs's first start) and once warm, in the same run. The
// last line's counters are the ratios obfuscator / uglifyjs (goal: at most
// 0.5 warm).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/systeme/ProcessusEnfant.h"
#include "web/OffuscateurJavascript.h"

namespace ql {
namespace {

// One block of the script; "@" is replaced by the block's number.
constexpr std::string_view kBlocScript = R"(/**
 * Bloc @ : outils de la page, contrôles et affichage.
 */
function estValide@(aTexte) {
  assert(typeof aTexte === 'string', "texte @ invalide");
  /*[IF DEBUG]*/ tracer('estValide@'); /*[ENDIF DEBUG]*/
  const lRegex = /^[a-zé_]+\d*$/i;
  return lRegex.test(aTexte);
}

const ObjetPage@ = {
  titre: `Page @ de l'été`,
  decrire: function (aValeurs) {
    let lLignes = [];
    for (let i = 0; i < aValeurs.length; i++) {
      assert(aValeurs[i] !== null);
      lLignes.push(`${i} = ${JSON.stringify({ valeur: aValeurs[i], rang: @ })}`); // une ligne
    }
    return lLignes.join('\n');
  },
  moyenne: function (a, b) {
    if (a > b) {
      return (a + b) / 2 - -1;
    } else if (a === b) {
      return a;
    }
    return b % 3;
  }
};
)";

struct TMesuresOffuscation {
  ~TMesuresOffuscation() {
    std::error_code erreur;
    if (!Dossier.empty()) std::filesystem::remove_all(Dossier, erreur);
  }

  std::filesystem::path Dossier;
  std::filesystem::path Entree;
  double Offuscateur[2] = {0, 0};  // cold, warm, in seconds
  double Uglifyjs[2] = {0, 0};
};

TMesuresOffuscation& Mesures() {
  static TMesuresOffuscation m;
  if (m.Entree.empty()) {
    m.Dossier = std::filesystem::temp_directory_path() / "bench-offuscateur-javascript";
    std::filesystem::create_directories(m.Dossier);
    m.Entree = m.Dossier / "script.js";
    std::string script;
    for (int n = 0; script.size() < 1024 * 1024; ++n) {
      std::string bloc(kBlocScript);
      for (size_t p = bloc.find('@'); p != std::string::npos; p = bloc.find('@', p))
        bloc.replace(p, 1, std::to_string(n));
      script += bloc;
    }
    std::ofstream(m.Entree, std::ios::binary) << script;
  }
  return m;
}

double Secondes(std::chrono::steady_clock::time_point ADebut) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - ADebut).count();
}

void Offuscateur(benchmark::State& AEtat, int AChaud) {
  TMesuresOffuscation& m = Mesures();
  for (auto _ : AEtat) {
    const auto debut = std::chrono::steady_clock::now();
    std::ostringstream lu;
    lu << std::ifstream(m.Entree, std::ios::binary).rdbuf();
    TOffuscateurJavascript offuscateur(TLO_Javascript, nullptr);
    const String sortie =
        offuscateur.OffuscerChaine(Utf8VersString(lu.str()), u"script.js",
                                   {TOO_SupprimerCommentaires, TOO_SupprimerAssert, TOO_SupprimerCaracteresInutile}, 0);
    std::ofstream(m.Dossier / "offuscateur.js", std::ios::binary) << StringVersUtf8(sortie);
    m.Offuscateur[AChaud] = Secondes(debut);
    AEtat.SetIterationTime(m.Offuscateur[AChaud]);
  }
}

void Uglifyjs(benchmark::State& AEtat, int AChaud) {
  TMesuresOffuscation& m = Mesures();
  for (auto _ : AEtat) {
    const auto debut = std::chrono::steady_clock::now();
    platform::TProcessusEnfant uglifyjs(
        "/usr/bin/env", {"env", "uglifyjs", m.Entree.string(), "-o", (m.Dossier / "uglifyjs.js").string()}, true);
    std::string messages;
    while (std::optional<std::string> ligne = uglifyjs.LireLigne()) messages += *ligne + "\n";
    const int statut = uglifyjs.Attendre();
    m.Uglifyjs[AChaud] = Secondes(debut);
    AEtat.SetIterationTime(m.Uglifyjs[AChaud]);
    if (statut != 0) AEtat.SkipWithError(("uglifyjs: " + messages).c_str());
  }
  if (AChaud == 1 && m.Uglifyjs[0] > 0 && m.Uglifyjs[1] > 0) {
    AEtat.counters["ratio_froid"] = m.Offuscateur[0] / m.Uglifyjs[0];
    AEtat.counters["ratio_chaud"] = m.Offuscateur[1] / m.Uglifyjs[1];
  }
}

BENCHMARK_CAPTURE(Offuscateur, froid, 0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Uglifyjs, froid, 0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Offuscateur, chaud, 1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Uglifyjs, chaud, 1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql
