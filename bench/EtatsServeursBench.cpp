// The servers' runtime states a server process receives after the user
// base's block (which process runs which server), against SQLite
// serialising an in-memory database holding the same list, in the same run.
// The goal: at most twice SQLite's time at 1,000 servers.
// - Publication_EtatsServeurs: TNetBaseUTI::EcrireEtatsServeurs, as the
//   user-base manager writes them at every retrieval of the base, into a
//   fresh memory stream: the check words and, per article, Ident, state and
//   the interlocutor using it, for 1,000 data servers (every third one in
//   service, with its interlocutor) of a user base on its file (fixed
//   keys), and the secondary-servers table (empty).
// - SQLite_Serialize: sqlite3_serialize of an in-memory database holding one
//   table of the same 1,000 rows (ident, state, interlocutor as a 16-byte
//   blob), the copy freed.
// Run pinned: taskset -c 7 EtatsServeursBench --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "bench/BaseUTIClesFixes.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "data/fichiers/CreationNetBase.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::mesure_EtatsServeurs {
namespace {

constexpr uint32_t kNombreServeursBench = 1000;

// The interlocutor running server AIndice, or none.
TGUID UtiliseParBench(uint32_t AIndice) {
  TGUID guid{};
  if (AIndice % 3 != 0) return guid;
  guid.D1 = 0xA1B2C3D4 ^ AIndice;
  guid.D2 = static_cast<uint16_t>(AIndice);
  guid.D4[7] = 0x5A;
  return guid;
}

TypeEtatServeur EtatBench(uint32_t AIndice) { return AIndice % 3 == 0 ? ES_EnService : ES_Arrete; }

struct TEtatsServeursBench {
  TEtatsServeursBench() {
    CreerNetBaseNeuve(*Base, bench::FichierProfilsDe(*Base),
                      Utf8VersString((Dossier.Chemin() / "Planning.profils").string()), {}, nullptr, nullptr, false);
    TXiServeurDonnees& serveurs = *Base->GetBaseUTI()->GetTable<TXiServeurDonnees>();
    {
      const IPtr<ITransactionBase> transaction = Base->DemarrerTransaction(false);
      for (uint32_t i = 1; i <= kNombreServeursBench; ++i) {
        TypeServeurDonnees serveur;
        serveur.GUID = Format(u"{GUID-%d}", static_cast<int32_t>(i));
        serveur.NomSysteme = Format(u"Planning%d", static_cast<int32_t>(i));
        serveur.NomPublie = Format(u"Planning publié %d", static_cast<int32_t>(i));
        serveur.FichierBase = Format(u"/srv/plannings/Planning%d.base", static_cast<int32_t>(i));
        serveurs.CreerArticle(serveur);
      }
      transaction->Commit();
    }
    // The states change outside transactions, in the table only, as the
    // state services set them.
    for (const uint32_t numero : serveurs.GetNumerosArticles()) {
      TypeServeurDonnees serveur = serveurs.GetArticle(numero);
      serveur.Etat = EtatBench(serveur.Ident);
      serveur.UtilisePar = UtiliseParBench(serveur.Ident);
      if (!serveurs.RemplacerArticle(numero, &serveur)) throw Exception(u"a server's state was refused");
    }
  }

  TDossierTemporaireTest Dossier;
  IPtr<TNetBaseUTI> Base = bench::NouvelleBaseUTIClesFixes();
};

void Publication_EtatsServeurs(benchmark::State& AEtat) {
  TEtatsServeursBench banc;
  int64_t taille = 0;
  for (auto _ : AEtat) {
    TMemoryStream flux;
    TFormateurBinaireLocal formateur(flux, banc.Base->GetContexteSerialisation());
    banc.Base->EcrireEtatsServeurs(formateur);
    taille = flux.GetSize();
    benchmark::DoNotOptimize(flux.Memory());
  }
  // Two check-word headers, then 24 bytes per server.
  if (taille < static_cast<int64_t>(kNombreServeursBench) * 24)
    AEtat.SkipWithError("the servers' states were not all written");
  AEtat.counters["octets"] = static_cast<double>(taille);
  AEtat.SetItemsProcessed(AEtat.iterations() * kNombreServeursBench);
}

void VerifierSQLiteEtats(sqlite3* ABase, int ACode) {
  if (ACode != SQLITE_OK && ACode != SQLITE_DONE && ACode != SQLITE_ROW)
    throw Exception(Utf8VersString(std::string("sqlite: ") + sqlite3_errmsg(ABase)));
}

struct TSQLiteEtatsBench {
  TSQLiteEtatsBench() {
    VerifierSQLiteEtats(Base, sqlite3_open(":memory:", &Base));
    Executer("CREATE TABLE etats_serveurs (ident INTEGER PRIMARY KEY, etat INTEGER NOT NULL, "
             "utilise_par BLOB NOT NULL)");
    Executer("BEGIN");
    sqlite3_stmt* insertion = nullptr;
    VerifierSQLiteEtats(Base, sqlite3_prepare_v2(Base, "INSERT INTO etats_serveurs VALUES (?, ?, ?)", -1,
                                                 &insertion, nullptr));
    for (uint32_t i = 1; i <= kNombreServeursBench; ++i) {
      const TGUID utilisePar = UtiliseParBench(i);
      sqlite3_bind_int64(insertion, 1, i);
      sqlite3_bind_int(insertion, 2, static_cast<int>(EtatBench(i)));
      sqlite3_bind_blob(insertion, 3, &utilisePar, sizeof(TGUID), SQLITE_TRANSIENT);
      VerifierSQLiteEtats(Base, sqlite3_step(insertion));
      sqlite3_reset(insertion);
    }
    sqlite3_finalize(insertion);
    Executer("COMMIT");
  }
  ~TSQLiteEtatsBench() { sqlite3_close(Base); }
  void Executer(const char* ASql) { VerifierSQLiteEtats(Base, sqlite3_exec(Base, ASql, nullptr, nullptr, nullptr)); }

  sqlite3* Base = nullptr;
};

void SQLite_Serialize(benchmark::State& AEtat) {
  TSQLiteEtatsBench banc;
  sqlite3_int64 taille = 0;
  for (auto _ : AEtat) {
    unsigned char* copie = sqlite3_serialize(banc.Base, "main", &taille, 0);
    if (copie == nullptr) {
      AEtat.SkipWithError("sqlite3_serialize failed");
      break;
    }
    benchmark::DoNotOptimize(copie);
    sqlite3_free(copie);
  }
  AEtat.counters["octets"] = static_cast<double>(taille);
  AEtat.SetItemsProcessed(AEtat.iterations() * kNombreServeursBench);
}

BENCHMARK(Publication_EtatsServeurs);
BENCHMARK(SQLite_Serialize);

}  // namespace
}  // namespace ql::mesure_EtatsServeurs
