// Opening and writing a NetBase file, against moving the same bytes, in the
// same run. The base: one table of 100,000 integer records and, for the
// open, 10,000 journalled notification commands after it.
// - Ouverture_NetBase: the whole open of the file (header check, the open
//   mode loop, the locked file copied into memory, header, table and
//   commands decoded and each command replayed, the engine's steps around
//   it); the peer, Ouverture_OctetsDuFichier, reads the file's bytes into
//   memory.
// - Ecriture_NetBase: the full write of the own file (header and table
//   encoded in memory, then the file replaced through a temporary file,
//   fsync and rename); the peer, Ecriture_MemesOctets, writes the same bytes
//   through the same safe replacement.
// Run pinned: taskset -c 7 OuvertureNetBaseBench --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <vector>

#include "data/CreationNetBase.h"
#include "data/EcritureNetBase.h"
#include "data/OuvertureNetBase.h"
#include "framework/base/Flux.h"
#include "framework/systeme/QLFile.h"
#include "tests/data/NetBaseSurFichierDeTest.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kNombreArticles = 100000;
constexpr int32_t kNombreCommandes = 10000;

std::vector<int32_t> ValeursBench() {
  std::vector<int32_t> valeurs(kNombreArticles);
  std::iota(valeurs.begin(), valeurs.end(), 1);
  return valeurs;
}

// A base created on its file, with ACommandes commands appended and the file
// closed.
struct TBaseBench {
  explicit TBaseBench(int32_t ACommandes) {
    CreerNetBaseNeuve(*t.NetBase, t.Fichier(), t.Nom, {}, nullptr, nullptr, false);
    std::vector<TypeCommandeSerialisee> commandes;
    for (int32_t i = 0; i < ACommandes; ++i) commandes.push_back(t.Fichiers.Commande(i & 0xFF));
    if (!commandes.empty()) t.Fichier().EcrireCommandes(commandes);
    t.NetBase->Fermer();
    t.Fichier().FermerFichier();
    // The journal of events is not what is measured.
    t.NetBase->GetEvenements()->RetirerAbonne(TEvenementNetBase::De<&tests::TJournalNetBase::SurEvenement>(&t.Journal));
  }
  fs::path Chemin() const { return t.Dossier.Chemin() / "base.profil"; }
  tests::TNetBaseFichierDeTest t{ValeursBench()};
};

std::vector<uint8_t> LireOctetsBench(const fs::path& AChemin) {
  std::ifstream fichier(AChemin, std::ios::binary);
  std::vector<uint8_t> octets(static_cast<size_t>(fs::file_size(AChemin)));
  fichier.read(reinterpret_cast<char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
  return octets;
}

// Argument: the number of journalled commands (0 shows the table's share).
void Ouverture_NetBase(benchmark::State& AEtat) {
  const int32_t nombreCommandes = static_cast<int32_t>(AEtat.range(0));
  TBaseBench b(nombreCommandes);
  for (auto _ : AEtat) {
    b.t.Fichiers.notifications->Appliquees.clear();
    benchmark::DoNotOptimize(LireBaseDepuisFichiers(*b.t.NetBase, b.t.Fichier(), b.t.Nom, {}, false));
    AEtat.PauseTiming();
    b.t.NetBase->Fermer();
    b.t.Fichier().FermerFichier();
    AEtat.ResumeTiming();
  }
  if (b.t.Fichiers.notifications->Appliquees.size() != static_cast<size_t>(nombreCommandes))
    AEtat.SkipWithError("commands not replayed");
  AEtat.SetBytesProcessed(AEtat.iterations() * static_cast<int64_t>(fs::file_size(b.Chemin())));
}

void Ouverture_OctetsDuFichier(benchmark::State& AEtat) {
  TBaseBench b(kNombreCommandes);
  for (auto _ : AEtat) benchmark::DoNotOptimize(LireOctetsBench(b.Chemin()));
  AEtat.SetBytesProcessed(AEtat.iterations() * static_cast<int64_t>(fs::file_size(b.Chemin())));
}

void Ecriture_NetBase(benchmark::State& AEtat) {
  TBaseBench b(0);
  (void)LireBaseDepuisFichiers(*b.t.NetBase, b.t.Fichier(), b.t.Nom, {}, false);
  for (auto _ : AEtat) EnregistrerNetBase(*b.t.NetBase, b.t.Fichier(), 2, nullptr);
  AEtat.SetBytesProcessed(AEtat.iterations() * static_cast<int64_t>(fs::file_size(b.Chemin())));
}

void Ecriture_MemesOctets(benchmark::State& AEtat) {
  TBaseBench b(0);
  const std::vector<uint8_t> octets = LireOctetsBench(b.Chemin());
  const String cible = Utf8VersString((b.t.Dossier.Chemin() / "copie.profil").string());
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
