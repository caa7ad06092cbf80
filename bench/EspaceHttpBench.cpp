// Serving the grouped script "administrationcontroleur.js" of a production
// space whose group holds 30 modules, concatenated from the program's
// resources for each request as the space does (resource read as text, ";"
// and CR LF after each, the whole written back as UTF-8 with its byte-order
// mark), against the peer: answering a buffer of the same bytes computed
// once, copied for each request. Both hand the caller the bytes as the file
// handler takes them (a vector of the response). The ratio of the two
// medians is the cost of concatenating per request.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/base/ListeChaines.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "web/DeclarationProductionHttp.h"
#include "web/ProjetHttp.h"

namespace ql {
namespace {

constexpr int kNombreModules = 30;

// One module of about 3 KiB in the console's style; "@" is its number.
std::string Module(int ANumero) {
  std::string texte = "QL.fModule({f:function(exports,require,module,global){'use strict';\n";
  for (int ligne = 0; ligne < 40; ++ligne)
    texte += "  const lLibellé" + std::to_string(ligne) + " = GTraductions.getValeur('Écran@." + std::to_string(ligne) +
             "') + ' — ' + (aValeurs[" + std::to_string(ligne) + "] || '');\n";
  texte += "},fn:'module" + std::to_string(ANumero) + ".js'});\r\n";
  for (size_t position = texte.find('@'); position != std::string::npos; position = texte.find('@', position))
    texte.replace(position, 1, std::to_string(ANumero));
  return texte;
}

// The 30 modules and the declaration naming them in one group, registered
// as program resources while the benchmarks run.
struct TProjetBench {
  TProjetBench() {
    std::string fichiers = "[";
    std::string positions = "[";
    for (int i = 0; i < kNombreModules; ++i) {
      Contenus.push_back(Module(i));
      Noms.push_back("WEB_MODULE" + std::to_string(i) + "_JS");
      const auto& octets = Contenus.back();
      const uint32_t crc = CrcFichierDeclarationHttp(
          std::span(reinterpret_cast<const uint8_t*>(octets.data()), octets.size()));
      fichiers += (i ? "," : "") + std::string("{\"n\":\"module") + std::to_string(i) + ".js\",\"c\":" +
                  std::to_string(crc) + "}";
      positions += (i ? "," : "") + std::to_string(i);
    }
    Contenus.push_back("{\"cheminCssRegroupement\":\"administrationcontroleur\\\\css\\\\\",\"requires\":" + fichiers +
                       "],\"espaces\":[{\"nom\":\"administrationcontroleur\",\"numero\":0,\"groupesJS\":[{\"nom\":"
                       "\"default\",\"require\":" + positions + "]}]}]}");
    Noms.push_back("WEB_DECLARATIONPROJETS_BENCHESPACE_JSON");
    for (size_t i = 0; i < Noms.size(); ++i)
      Table.push_back(
          {Noms[i], std::span(reinterpret_cast<const uint8_t*>(Contenus[i].data()), Contenus[i].size())});
    Inscription = std::make_unique<TInscriptionRessourcesProgramme>(Table);
    TStringList erreurs;
    Projet.Construire(erreurs);
    Espace = Projet.GetEspaceDeNom(u"administrationcontroleur");
  }

  std::vector<std::string> Contenus;
  std::vector<std::string> Noms;
  std::vector<TypeRessourceProgramme> Table;
  std::unique_ptr<TInscriptionRessourcesProgramme> Inscription;
  TProjetHttpProd Projet{u"BenchEspace", true, {}};
  const TEspaceHttp* Espace = nullptr;
};

TProjetBench& Projet() {
  static TProjetBench projet;
  return projet;
}

// The response's bytes from a stream, as the file handler copies them.
std::vector<uint8_t> Octets(TStream& AFlux) {
  std::vector<uint8_t> octets(static_cast<size_t>(AFlux.GetSize()));
  AFlux.Seek(0, soBeginning);
  if (!octets.empty()) AFlux.Read(octets.data(), static_cast<int64_t>(octets.size()));
  return octets;
}

void RegroupementParRequete(benchmark::State& AEtat) {
  const TEspaceHttp& espace = *Projet().Espace;
  int64_t octets = 0;
  for (auto _ : AEtat) {
    const std::unique_ptr<TStream> flux = espace.GetStreamDUrl(u"administrationcontroleur.js");
    std::vector<uint8_t> reponse = Octets(*flux);
    octets += static_cast<int64_t>(reponse.size());
    benchmark::DoNotOptimize(reponse.data());
  }
  AEtat.SetBytesProcessed(octets);
}

void TamponPrecalcule(benchmark::State& AEtat) {
  const std::unique_ptr<TStream> flux = Projet().Espace->GetStreamDUrl(u"administrationcontroleur.js");
  const std::vector<uint8_t> tampon = Octets(*flux);
  int64_t octets = 0;
  for (auto _ : AEtat) {
    std::vector<uint8_t> reponse(tampon);
    octets += static_cast<int64_t>(reponse.size());
    benchmark::DoNotOptimize(reponse.data());
  }
  AEtat.SetBytesProcessed(octets);
}

BENCHMARK(RegroupementParRequete);
BENCHMARK(TamponPrecalcule);

}  // namespace
}  // namespace ql
