// Opening and writing a NetBase file, against moving the same bytes, in the
// same run. The base: one Xi table "Arts" (an Ident and a short name) of
// 100,000 articles in its data block and, for the open, 10,000 journalled
// "MA" commands after it, each changing one of those articles, appended by
// the base's own journal path.
// - Ouverture_NetBase: the whole open of the file (header check, the open
//   mode loop, the locked file copied into memory, header and table body
//   decoded into the table, each command decoded and replayed on it, the
//   engine's steps around it); the peer, Ouverture_OctetsDuFichier, reads
//   the file's bytes into memory.
// - Ecriture_NetBase: the full write of the own file (header and table
//   encoded in memory, then the file replaced through a temporary file,
//   fsync and rename); the peer, Ecriture_MemesOctets, writes the same bytes
//   through the same safe replacement.
// Goal: the journal's replay at most 1 us per command, that is
// Ouverture_NetBase/10000 at most 10 ms above Ouverture_NetBase/0.
// Run pinned: taskset -c 7 OuvertureNetBaseBench --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "data/fichiers/EcritureNetBase.h"
#include "data/fichiers/OuvertureNetBase.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/systeme/QLFile.h"
#include "tests/data/transactions/NetBaseTransFichierDeTest.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kNombreArticles = 100000;
constexpr int32_t kNombreCommandes = 10000;

// The base's file, written once per argument: the table whole, then
// ACommandes changes of its articles journalled, the file closed.
struct TFichierBench {
  explicit TFichierBench(int32_t ACommandes) {
    tests::TBaseTransSurFichier ecrite(Nom);
    std::vector<uint32_t> numeros;
    numeros.reserve(kNombreArticles);
    for (int32_t i = 0; i < kNombreArticles; ++i) numeros.push_back(ecrite.CreerArt(Format(u"Article %d", i)));
    ecrite.Creer();
    for (int32_t i = 0; i < ACommandes; ++i) {
      const uint32_t numero = numeros[static_cast<size_t>(i) * 7 % numeros.size()];
      ecrite.Table->ModifierArticle(numero, tests::TArt{ecrite.Table->GetIdent(numero), Format(u"Modifié %d", i)});
    }
    ecrite.Base->Flush();
    ecrite.Fichier->FermerFichier();
  }
  fs::path Chemin() const { return Dossier.Chemin() / "arts.ndb"; }
  int64_t Taille() const { return static_cast<int64_t>(fs::file_size(Chemin())); }

  TDossierTemporaireTest Dossier;
  String Nom = tests::NomBaseTransDansDossier(Dossier);
};

std::vector<uint8_t> LireOctetsBench(const fs::path& AChemin) {
  std::ifstream fichier(AChemin, std::ios::binary);
  std::vector<uint8_t> octets(static_cast<size_t>(fs::file_size(AChemin)));
  fichier.read(reinterpret_cast<char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
  return octets;
}

// The open read the whole table and replayed every command.
bool OuvertureComplete(tests::TBaseTransSurFichier& ALue, int32_t ACommandes) {
  return ALue.Table->GetNbArticles() == kNombreArticles && ALue.Fichier->GetNombreCommandesLues() == ACommandes;
}

// Argument: the number of journalled commands (0 shows the table's share).
void Ouverture_NetBase(benchmark::State& AEtat) {
  const int32_t nombreCommandes = static_cast<int32_t>(AEtat.range(0));
  TFichierBench fichier(nombreCommandes);
  tests::TBaseTransSurFichier lue(fichier.Nom);
  for (auto _ : AEtat) {
    benchmark::DoNotOptimize(LireBaseDepuisFichiers(*lue.Base, *lue.Fichier, fichier.Nom, {}, false));
    AEtat.PauseTiming();
    if (!OuvertureComplete(lue, nombreCommandes)) AEtat.SkipWithError("table or commands not read");
    lue.Base->Fermer();
    lue.Fichier->FermerFichier();
    // The test base's table is not one of its Xi base's, which the next
    // open empties: emptied here, outside the measure.
    lue.Table->ViderTable();
    AEtat.ResumeTiming();
  }
  AEtat.SetBytesProcessed(AEtat.iterations() * fichier.Taille());
}

void Ouverture_OctetsDuFichier(benchmark::State& AEtat) {
  TFichierBench fichier(kNombreCommandes);
  for (auto _ : AEtat) benchmark::DoNotOptimize(LireOctetsBench(fichier.Chemin()));
  AEtat.SetBytesProcessed(AEtat.iterations() * fichier.Taille());
}

void Ecriture_NetBase(benchmark::State& AEtat) {
  TFichierBench fichier(0);
  tests::TBaseTransSurFichier lue(fichier.Nom);
  (void)LireBaseDepuisFichiers(*lue.Base, *lue.Fichier, fichier.Nom, {}, false);
  if (!OuvertureComplete(lue, 0)) AEtat.SkipWithError("table not read");
  for (auto _ : AEtat) EnregistrerNetBase(*lue.Base, *lue.Fichier, 2, nullptr);
  AEtat.SetBytesProcessed(AEtat.iterations() * fichier.Taille());
}

void Ecriture_MemesOctets(benchmark::State& AEtat) {
  TFichierBench fichier(0);
  const std::vector<uint8_t> octets = LireOctetsBench(fichier.Chemin());
  const String cible = Utf8VersString((fichier.Dossier.Chemin() / "copie.ndb").string());
  for (auto _ : AEtat) {
    TFluxRemplacementFichier flux(cible);
    flux.Write(octets.data(), static_cast<int64_t>(octets.size()));
    flux.Valider();
  }
  AEtat.SetBytesProcessed(AEtat.iterations() * static_cast<int64_t>(octets.size()));
}

BENCHMARK(Ouverture_NetBase)->Arg(kNombreCommandes)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Ouverture_OctetsDuFichier)->Unit(benchmark::kMillisecond);
BENCHMARK(Ecriture_NetBase)->Unit(benchmark::kMillisecond);
BENCHMARK(Ecriture_MemesOctets)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql
