// Commits per second of a transactional base on its file, against plain file
// calls, in the same run, both in a folder of the temporary folder:
// - a one-article transaction (the article's name changed) committed, then
//   the base's Flush: the "MA" command journalled at the commit is appended
//   to the base file by its file object, then synced (fdatasync);
// - the peer appends the same bytes (those one commit appended to the base
//   file) to a file and syncs them with platform::TFichier, the thin layer
//   over write and fdatasync.
// Run pinned: taskset -c 7 CommitNetBaseBench --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "framework/base/Flux.h"
#include "platform/fichiers/Fichier.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/data/transactions/NetBaseTransFichierDeTest.h"

namespace ql {
namespace {

using tests::TArt;

// A base file of one article in its own folder.
struct TBaseCommitBench {
  TBaseCommitBench() : Base(Utf8VersString((Dossier.Chemin() / "commit.ndb").string())) {
    Base.Creer();
    Numero = Base.CreerArt(u"Article A");
    Ident = Base.Table->GetArticle(Numero).Ident;
    Base.Base->Flush();
  }
  // One transaction changing the article's name, committed, then flushed.
  void Commit() {
    const IPtr<ITransactionBase> transaction = Base.Base->DemarrerTransaction(false);
    Base.Table->ModifierArticle(Numero, TArt{Ident, FBascule ? u"Article A" : u"Article B"});
    transaction->Commit();
    Base.Base->Flush();
    FBascule = !FBascule;
  }

  TDossierTemporaireTest Dossier;
  tests::TBaseTransSurFichier Base;
  uint32_t Numero = 0;
  uint32_t Ident = 0;

 private:
  bool FBascule = false;
};

void BM_CommitFlushNetBase(benchmark::State& AEtat) {
  TBaseCommitBench base;
  for (auto _ : AEtat) base.Commit();
  AEtat.SetItemsProcessed(AEtat.iterations());
}
BENCHMARK(BM_CommitFlushNetBase)->UseRealTime();

// The bytes one commit appends to the base file.
std::vector<uint8_t> OctetsUnCommit() {
  TBaseCommitBench base;
  const int64_t avant = base.Base.Fichier->Taille();
  base.Commit();
  const int64_t apres = base.Base.Fichier->Taille();
  base.Base.Fichier->FermerFichier();
  TFileStream flux(base.Base.Nom, fmOpenRead | fmShareDenyNone);
  std::vector<uint8_t> octets(static_cast<size_t>(apres - avant));
  flux.SetPosition(avant);
  flux.ReadBuffer(octets.data(), static_cast<int64_t>(octets.size()));
  return octets;
}

void BM_AjoutSyncFichier(benchmark::State& AEtat) {
  const std::vector<uint8_t> octets = OctetsUnCommit();
  TDossierTemporaireTest dossier;
  platform::TFichier fichier((dossier.Chemin() / "ajouts.bin").string(), platform::TAccesFichier::LectureEcriture,
                             platform::TCreationFichier::CreerOuVider, platform::TPartageFichier::Aucun);
  for (auto _ : AEtat) {
    fichier.Deplacer(0, platform::TOrigineDeplacement::Fin);
    fichier.Ecrire(octets.data(), static_cast<int64_t>(octets.size()));
    fichier.SynchroniserDonnees();
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
  AEtat.counters["octets"] = static_cast<double>(octets.size());
}
BENCHMARK(BM_AjoutSyncFichier)->UseRealTime();

}  // namespace
}  // namespace ql
