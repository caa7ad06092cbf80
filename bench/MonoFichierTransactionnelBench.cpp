// The transactional single-file store against named peers, in the same run:
// - commits per second of one-value transactions (a write prohibition, one
//   integer written by path, Commit, release: the recovery file flushed to
//   disk, then applied by the persistence thread) against SQLite inserting
//   one row per transaction with PRAGMA synchronous=FULL, both in one folder
//   of the temporary folder;
// - a write prohibition taken and released (InterdireEcriture(true) and
//   AutoriserEcriture) in the autonomous mode, uncontended, against an
//   uncontended std::mutex lock and unlock.
// Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=N
// to interleave the repetitions of each pair.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "data/monofichier/MonoFichierTransactionnel.h"
#include "platform/systeme/Processus.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

// A folder of its own for one benchmark, removed at the end.
class TDossierBench {
 public:
  explicit TDossierBench(const std::string& ANom)
      : FChemin(fs::temp_directory_path() / ("ql-bench-" + ANom + "-" + std::to_string(platform::IdentifiantProcessusCourant()))) {
    fs::remove_all(FChemin);
    fs::create_directories(FChemin);
  }
  ~TDossierBench() { fs::remove_all(FChemin); }
  std::string Fichier(const std::string& ANom) const { return (FChemin / ANom).string(); }

 private:
  fs::path FChemin;
};

void BM_CommitMonoFichier(benchmark::State& AEtat) {
  TDossierBench dossier("mft");
  TMonoFichierTransactionnel store(mftAutonome, "", dossier.Fichier("base.mft"), 0);
  int32_t valeur = 0;
  for (auto _ : AEtat) {
    store.InterdireEcriture(true);
    store.EcrireValeur<int32_t>(u"/Compteur/@Valeur", ++valeur, false);
    store.Commit();
    store.AutoriserEcriture();
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}
BENCHMARK(BM_CommitMonoFichier)->UseRealTime();

void BM_CommitSqlite(benchmark::State& AEtat) {
  TDossierBench dossier("sqlite");
  sqlite3* base = nullptr;
  if (sqlite3_open(dossier.Fichier("base.db").c_str(), &base) != SQLITE_OK) {
    AEtat.SkipWithError("sqlite3_open");
    return;
  }
  sqlite3_exec(base, "PRAGMA synchronous=FULL; CREATE TABLE t (v INTEGER);", nullptr, nullptr, nullptr);
  sqlite3_stmt* insertion = nullptr;
  sqlite3_prepare_v2(base, "INSERT INTO t (v) VALUES (?)", -1, &insertion, nullptr);
  int valeur = 0;
  for (auto _ : AEtat) {
    sqlite3_bind_int(insertion, 1, ++valeur);
    if (sqlite3_step(insertion) != SQLITE_DONE) AEtat.SkipWithError("sqlite3_step");
    sqlite3_reset(insertion);
  }
  sqlite3_finalize(insertion);
  sqlite3_close(base);
  AEtat.SetItemsProcessed(AEtat.iterations());
}
BENCHMARK(BM_CommitSqlite)->UseRealTime();

void BM_InterdireAutoriserEcriture(benchmark::State& AEtat) {
  TDossierBench dossier("interdiction");
  TMonoFichierTransactionnel store(mftAutonome, "", dossier.Fichier("base.mft"), 0);
  for (auto _ : AEtat) {
    store.InterdireEcriture(true);
    store.AutoriserEcriture();
  }
}
BENCHMARK(BM_InterdireAutoriserEcriture);

void BM_StdMutex(benchmark::State& AEtat) {
  std::mutex mutex;
  for (auto _ : AEtat) {
    mutex.lock();
    benchmark::ClobberMemory();
    mutex.unlock();
  }
}
BENCHMARK(BM_StdMutex);

}  // namespace
}  // namespace ql
