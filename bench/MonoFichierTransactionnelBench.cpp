// The transactional single-file store against SQLite, in the same run:
// - commits per second of one-value transactions (a write prohibition, one
//   integer written by path, Commit, release: the recovery file flushed to
//   disk, then applied by the persistence thread) against SQLite inserting
//   one row per transaction in WAL mode with PRAGMA synchronous=FULL, both in
//   the same folder of the temporary folder (TMPDIR: set it to a folder of
//   the disk measured, never a tmpfs);
// - the same pair with every flush to disk off on both: the store's
//   SynchroniserDisque option off, SQLite with synchronous=OFF;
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

// The one folder of the benchmarks of this process, removed at the end;
// each benchmark's files are removed when it ends.
class TDossierBench {
 public:
  TDossierBench()
      : FChemin(fs::temp_directory_path() / ("ql-bench-monofichier-" + std::to_string(platform::IdentifiantProcessusCourant()))) {
    fs::remove_all(FChemin);
    fs::create_directories(FChemin);
  }
  ~TDossierBench() { fs::remove_all(FChemin); }
  std::string Fichier(const std::string& ANom) const { return (FChemin / ANom).string(); }
  void Vider() const {
    for (const auto& entree : fs::directory_iterator(FChemin)) fs::remove_all(entree.path());
  }

 private:
  fs::path FChemin;
};

const TDossierBench& DossierBench() {
  static const TDossierBench dossier;
  return dossier;
}

void CommitMonoFichier(benchmark::State& AEtat, bool ASynchroniser) {
  const TDossierBench& dossier = DossierBench();
  dossier.Vider();
  {
    TOptionsMonoFichierMft options;
    options.SynchroniserDisque = ASynchroniser;
    TMonoFichierTransactionnel store(mftAutonome, "", dossier.Fichier("base.mft"), 0, options);
    int32_t valeur = 0;
    for (auto _ : AEtat) {
      store.InterdireEcriture(true);
      store.EcrireValeur<int32_t>(u"/Compteur/@Valeur", ++valeur, false);
      store.Commit();
      store.AutoriserEcriture();
    }
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
  dossier.Vider();
}

void BM_CommitMonoFichier(benchmark::State& AEtat) { CommitMonoFichier(AEtat, true); }
BENCHMARK(BM_CommitMonoFichier)->UseRealTime();

void BM_CommitMonoFichierSansSynchro(benchmark::State& AEtat) { CommitMonoFichier(AEtat, false); }
BENCHMARK(BM_CommitMonoFichierSansSynchro)->UseRealTime();

// One statement whose single answer is a text equal to AAttendu.
bool ExecuterSqlite(sqlite3* ABase, const char* ASql, const char* AAttendu) {
  sqlite3_stmt* requete = nullptr;
  if (sqlite3_prepare_v2(ABase, ASql, -1, &requete, nullptr) != SQLITE_OK) return false;
  bool ok = sqlite3_step(requete) == SQLITE_ROW;
  if (ok) {
    const auto* texte = reinterpret_cast<const char*>(sqlite3_column_text(requete, 0));
    ok = texte != nullptr && std::string(texte) == AAttendu;
  }
  sqlite3_finalize(requete);
  return ok;
}

// ASynchronous: "FULL" or "OFF"; the mode is read back, as SQLite answers it
// (2 for FULL, 0 for OFF), so that a refused pragma cannot pass unnoticed.
void CommitSqlite(benchmark::State& AEtat, const char* ASynchronous, const char* ANumeroSynchronous) {
  const TDossierBench& dossier = DossierBench();
  dossier.Vider();
  sqlite3* base = nullptr;
  if (sqlite3_open(dossier.Fichier("base.db").c_str(), &base) != SQLITE_OK) {
    AEtat.SkipWithError("sqlite3_open");
    sqlite3_close(base);
    return;
  }
  const std::string synchronous = std::string("PRAGMA synchronous=") + ASynchronous;
  sqlite3_stmt* insertion = nullptr;
  if (!ExecuterSqlite(base, "PRAGMA journal_mode=WAL", "wal") ||
      sqlite3_exec(base, synchronous.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
      !ExecuterSqlite(base, "PRAGMA synchronous", ANumeroSynchronous) ||
      sqlite3_exec(base, "CREATE TABLE t (v INTEGER)", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(base, "INSERT INTO t (v) VALUES (?)", -1, &insertion, nullptr) != SQLITE_OK) {
    AEtat.SkipWithError("WAL mode or synchronous refused");
    sqlite3_close(base);
    return;
  }
  int valeur = 0;
  for (auto _ : AEtat) {
    sqlite3_bind_int(insertion, 1, ++valeur);
    if (sqlite3_step(insertion) != SQLITE_DONE) AEtat.SkipWithError("sqlite3_step");
    sqlite3_reset(insertion);
  }
  sqlite3_finalize(insertion);
  sqlite3_close(base);
  AEtat.SetItemsProcessed(AEtat.iterations());
  dossier.Vider();
}

void BM_CommitSqlite(benchmark::State& AEtat) { CommitSqlite(AEtat, "FULL", "2"); }
BENCHMARK(BM_CommitSqlite)->UseRealTime();

void BM_CommitSqliteSansSynchro(benchmark::State& AEtat) { CommitSqlite(AEtat, "OFF", "0"); }
BENCHMARK(BM_CommitSqliteSansSynchro)->UseRealTime();

void BM_InterdireAutoriserEcriture(benchmark::State& AEtat) {
  const TDossierBench& dossier = DossierBench();
  dossier.Vider();
  {
    TMonoFichierTransactionnel store(mftAutonome, "", dossier.Fichier("base.mft"), 0);
    for (auto _ : AEtat) {
      store.InterdireEcriture(true);
      store.AutoriserEcriture();
    }
  }
  dossier.Vider();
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
