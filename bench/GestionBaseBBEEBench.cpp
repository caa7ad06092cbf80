// The sent-mail base's manager against SQLite, in the same run:
// - LireBase of a store holding 100,000 mails of 3 recipients each (their
//   senders, one a hundred mails) as its image, plus 1,000 batches of
//   commands of one sender each, the compaction at opening included (the
//   store file put back before each round), against SQLite reading the same
//   rows of its three tables into memory;
// - one write of 50 mails of 3 recipients (one transaction, its batch
//   committed with the store) against SQLite inserting the same rows in one
//   transaction in WAL mode with PRAGMA synchronous=FULL.
// Both flush to the disk; both files in the temporary folder (TMPDIR: a
// folder of the disk measured, never a tmpfs). Counters ours_ns, sqlite_ns
// and rapport (ours / SQLite's; the goal is at most 3).
// Run: GestionBaseBBEEBench --benchmark_repetitions=3
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "controller/messagerie/ConfigurationGestionBaseBBEE.h"
#include "controller/messagerie/GestionBaseBBEE.h"
#include "controller/messagerie/bbee/ServicesEnregistrementsBBEE.h"
#include "platform/systeme/Processus.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/controller/messagerie/bbee/BaseServicesBBEEDeTest.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

constexpr int kNombreEmails = 100000;
constexpr int kEmailsParExpediteur = 100;
constexpr int kNombreLots = 1000;
constexpr int kEmailsEcrits = 50;
const char16_t* const kDestinataires[] = {u"anne@exemple.fr", u"basile@exemple.fr", u"chloe@exemple.fr"};

// APrefixe, ANumero and ASuffixe, appended one after the other (g++ warns
// of a bound it cannot see through in a literal added to a temporary).
std::string Numerote(const char* APrefixe, int64_t ANumero, const char* ASuffixe = "") {
  std::string texte(APrefixe);
  texte += std::to_string(ANumero);
  texte += ASuffixe;
  return texte;
}

// The one folder of this process's benchmarks, removed at the end.
class TDossierBench {
 public:
  TDossierBench()
      : FChemin(fs::temp_directory_path() / Numerote("ql-bench-bbee-", platform::IdentifiantProcessusCourant())) {
    fs::remove_all(FChemin);
    fs::create_directories(FChemin);
  }
  ~TDossierBench() { fs::remove_all(FChemin); }
  const fs::path& Chemin() const { return FChemin; }

 private:
  fs::path FChemin;
};

const fs::path& DossierBench() {
  static const TDossierBench dossier;
  return dossier.Chemin();
}

// A manager of the data folder ADonnees, its store flushed to the disk or
// not.
struct TBancGestion {
  TBancGestion(const fs::path& ADonnees, bool ASynchroniser) {
    TGestionBaseBBEE::TOptions options;
    options.JournalBEE = Creer<test::TJournalBEEDeTest>();
    options.OptionsMonoFichier.SynchroniserDisque = ASynchroniser;
    const IPtr<IDossierSpecial> dossiers = Creer<test::TDossierDonneesDeTest>(ADonnees);
    Gestion = Creer<TGestionBaseBBEE>(nullptr, nullptr, nullptr, nullptr,
                                      IPtr<IConfigurationGestionBaseBBEE>(
                                          Creer<TConfigurationGestionBaseBBEE>(nullptr, dossiers, nullptr)),
                                      dossiers, 8196, options);
  }
  ~TBancGestion() { Gestion->Fermer(); }
  TBaseXiBBEE& Base() { return *Gestion->GetNetBase()->GetBaseBBEE(); }
  uint32_t Expediteur(int ANumero) {
    uint32_t numero = 0;
    static_cast<void>(GetServiceBBEE<IServiceExpediteur>(Base())->Creer(
        TypeLoginOffusque(Utf8VersString(Numerote("exp", ANumero, "@exemple.fr"))), false, numero));
    return numero;
  }
  void Email(uint32_t AExpediteur, int ANumero) {
    uint32_t email = 0, destinataire = 0;
    static_cast<void>(GetServiceBBEE<IServiceEmail>(Base())->Creer(
        AExpediteur, Utf8VersString(Numerote("<", ANumero, "@exemple.fr>")), u"Compte rendu", 45000.5,
        u"Moi", false, email));
    for (const char16_t* adresse : kDestinataires)
      static_cast<void>(
          GetServiceBBEE<IServiceDestinataire>(Base())->Creer(email, adresse, u"Nom", gdeDirect, destinataire));
  }
  IPtr<TGestionBaseBBEE> Gestion;
};

// The store of the read measure, made once: the mails in its image, then
// the batches; kept aside in "modele".
fs::path ModeleLecture() {
  static const fs::path modele = [] {
    const fs::path donnees = DossierBench() / "preparation";
    {
      TBancGestion banc(donnees, false);
      banc.Gestion->Instancier();
      banc.Gestion->LireBase();
      const IPtr<ITransactionBase> transaction = banc.Gestion->GetNetBase()->DemarrerTransaction(false);
      uint32_t expediteur = 0;
      for (int i = 0; i < kNombreEmails; ++i) {
        if (i % kEmailsParExpediteur == 0) expediteur = banc.Expediteur(i / kEmailsParExpediteur);
        banc.Email(expediteur, i);
      }
      transaction->Commit();
      banc.Gestion->CompacterSiNecessaire();
      for (int i = 0; i < kNombreLots; ++i) banc.Expediteur(1000000 + i);
    }
    const fs::path copie = DossierBench() / "modele";
    fs::create_directories(copie);
    fs::copy_file(donnees / "BaseEmailsEnvoyes" / "emails.bee", copie / "emails.bee");
    return copie;
  }();
  return modele;
}

bool Executer(sqlite3* ABase, const char* ASql) { return sqlite3_exec(ABase, ASql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// SQLite's base of the same rows, WAL, synchronous FULL.
sqlite3* OuvrirSqlite(const fs::path& AFichier) {
  sqlite3* base = nullptr;
  if (sqlite3_open(AFichier.c_str(), &base) != SQLITE_OK) return nullptr;
  Executer(base, "PRAGMA journal_mode=WAL");
  Executer(base, "PRAGMA synchronous=FULL");
  Executer(base,
           "CREATE TABLE IF NOT EXISTS expediteur(id INTEGER PRIMARY KEY, adresse TEXT UNIQUE, partagee INTEGER);"
           "CREATE TABLE IF NOT EXISTS email(id INTEGER PRIMARY KEY, expediteur INTEGER, message_id TEXT UNIQUE,"
           " sujet TEXT, date REAL, nom TEXT, piece_jointe INTEGER, compresse INTEGER);"
           "CREATE TABLE IF NOT EXISTS destinataire(id INTEGER PRIMARY KEY, email INTEGER, adresse TEXT, genre INTEGER,"
           " statut INTEGER, erreur TEXT, nom TEXT);"
           "CREATE INDEX IF NOT EXISTS destinataire_email ON destinataire(email, adresse);");
  return base;
}

struct TInsertionsSqlite {
  explicit TInsertionsSqlite(sqlite3* ABase) {
    sqlite3_prepare_v2(ABase, "INSERT INTO expediteur(adresse, partagee) VALUES(?, 0)", -1, &Expediteur, nullptr);
    sqlite3_prepare_v2(ABase,
                       "INSERT INTO email(expediteur, message_id, sujet, date, nom, piece_jointe, compresse)"
                       " VALUES(?, ?, 'Compte rendu', 45000.5, 'Moi', 0, 0)",
                       -1, &Email, nullptr);
    sqlite3_prepare_v2(ABase, "INSERT INTO destinataire(email, adresse, genre, statut, erreur, nom) VALUES(?, ?, 0, 0, '', 'Nom')",
                       -1, &Destinataire, nullptr);
  }
  ~TInsertionsSqlite() {
    sqlite3_finalize(Expediteur);
    sqlite3_finalize(Email);
    sqlite3_finalize(Destinataire);
  }
  int64_t AjouterExpediteur(sqlite3* ABase, int ANumero) {
    const std::string adresse = Numerote("exp", ANumero, "@exemple.fr");
    sqlite3_bind_text(Expediteur, 1, adresse.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(Expediteur);
    sqlite3_reset(Expediteur);
    return sqlite3_last_insert_rowid(ABase);
  }
  void AjouterEmail(sqlite3* ABase, int64_t AExpediteur, int ANumero) {
    const std::string messageId = Numerote("<", ANumero, "@exemple.fr>");
    sqlite3_bind_int64(Email, 1, AExpediteur);
    sqlite3_bind_text(Email, 2, messageId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(Email);
    sqlite3_reset(Email);
    const int64_t email = sqlite3_last_insert_rowid(ABase);
    for (const char* adresse : {"anne@exemple.fr", "basile@exemple.fr", "chloe@exemple.fr"}) {
      sqlite3_bind_int64(Destinataire, 1, email);
      sqlite3_bind_text(Destinataire, 2, adresse, -1, SQLITE_STATIC);
      sqlite3_step(Destinataire);
      sqlite3_reset(Destinataire);
    }
  }
  sqlite3_stmt* Expediteur = nullptr;
  sqlite3_stmt* Email = nullptr;
  sqlite3_stmt* Destinataire = nullptr;
};

// What SQLite reads of a row kept in memory, as a table holds its records.
struct TLigneLue {
  int64_t Id;
  int64_t Reference;
  std::string Texte;
};

double LectureSqlite(sqlite3* ABase) {
  const auto debut = std::chrono::steady_clock::now();
  std::vector<TLigneLue> lignes;
  lignes.reserve(kNombreEmails * 5);
  for (const char* requete : {"SELECT id, partagee, adresse FROM expediteur",
                              "SELECT id, expediteur, message_id, sujet, date, nom FROM email",
                              "SELECT id, email, adresse, genre, statut, erreur, nom FROM destinataire"}) {
    sqlite3_stmt* lecture = nullptr;
    sqlite3_prepare_v2(ABase, requete, -1, &lecture, nullptr);
    while (sqlite3_step(lecture) == SQLITE_ROW)
      lignes.push_back({sqlite3_column_int64(lecture, 0), sqlite3_column_int64(lecture, 1),
                        reinterpret_cast<const char*>(sqlite3_column_text(lecture, 2))});
    sqlite3_finalize(lecture);
  }
  benchmark::DoNotOptimize(lignes.data());
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - debut).count();
}

void LireBaseContreSqlite(benchmark::State& AEtat) {
  const fs::path modele = ModeleLecture();
  // Made anew for each repetition, so that each reads the same rows.
  const fs::path fichierSqlite = DossierBench() / "lecture.db";
  for (const char* suffixe : {"", "-wal", "-shm"}) fs::remove(fichierSqlite.string() + suffixe);
  sqlite3* sqlite = OuvrirSqlite(fichierSqlite);
  if (sqlite == nullptr) return AEtat.SkipWithError("sqlite3_open");
  {
    TInsertionsSqlite insertions(sqlite);
    Executer(sqlite, "BEGIN");
    int64_t expediteur = 0;
    for (int i = 0; i < kNombreEmails; ++i) {
      if (i % kEmailsParExpediteur == 0) expediteur = insertions.AjouterExpediteur(sqlite, i / kEmailsParExpediteur);
      insertions.AjouterEmail(sqlite, expediteur, i);
    }
    for (int i = 0; i < kNombreLots; ++i) insertions.AjouterExpediteur(sqlite, 1000000 + i);
    Executer(sqlite, "COMMIT");
  }
  double nous = 0, peer = 0;
  int64_t tours = 0;
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    const fs::path donnees = DossierBench() / Numerote("lecture", tours);
    fs::create_directories(donnees / "BaseEmailsEnvoyes");
    fs::copy_file(modele / "emails.bee", donnees / "BaseEmailsEnvoyes" / "emails.bee");
    {
      TBancGestion banc(donnees, true);
      banc.Gestion->Instancier();
      AEtat.ResumeTiming();
      const auto debut = std::chrono::steady_clock::now();
      banc.Gestion->LireBase();
      nous += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - debut).count();
      peer += LectureSqlite(sqlite);
      AEtat.PauseTiming();
      if (banc.Base().Emails().GetNbArticles() != kNombreEmails) return AEtat.SkipWithError("the mails are missing");
    }
    fs::remove_all(donnees);
    ++tours;
    AEtat.ResumeTiming();
  }
  sqlite3_close(sqlite);
  AEtat.counters["ours_ns"] = nous / static_cast<double>(tours);
  AEtat.counters["sqlite_ns"] = peer / static_cast<double>(tours);
  AEtat.counters["rapport"] = nous / peer;
}
BENCHMARK(LireBaseContreSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

void Ecrire50EmailsContreSqlite(benchmark::State& AEtat) {
  // Both bases made anew for each repetition, whose mails are numbered from 0.
  const fs::path donnees = DossierBench() / "ecriture";
  fs::remove_all(donnees);
  for (const char* suffixe : {"", "-wal", "-shm"}) fs::remove((DossierBench() / "ecriture.db").string() + suffixe);
  TBancGestion banc(donnees, true);
  banc.Gestion->Instancier();
  banc.Gestion->LireBase();
  const uint32_t expediteur = banc.Expediteur(0);
  sqlite3* sqlite = OuvrirSqlite(DossierBench() / "ecriture.db");
  if (sqlite == nullptr) return AEtat.SkipWithError("sqlite3_open");
  double nous = 0, peer = 0;
  int64_t tours = 0;
  {
    TInsertionsSqlite insertions(sqlite);
    const int64_t expediteurSqlite = insertions.AjouterExpediteur(sqlite, 0);
    for (auto _ : AEtat) {
      const int premier = static_cast<int>(tours) * kEmailsEcrits;
      auto debut = std::chrono::steady_clock::now();
      {
        const IPtr<ITransactionBase> transaction = banc.Gestion->GetNetBase()->DemarrerTransaction(false);
        for (int i = 0; i < kEmailsEcrits; ++i) banc.Email(expediteur, premier + i);
        transaction->Commit();
      }
      nous += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - debut).count();
      debut = std::chrono::steady_clock::now();
      Executer(sqlite, "BEGIN");
      for (int i = 0; i < kEmailsEcrits; ++i) insertions.AjouterEmail(sqlite, expediteurSqlite, premier + i);
      Executer(sqlite, "COMMIT");
      peer += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - debut).count();
      ++tours;
    }
  }
  sqlite3_close(sqlite);
  AEtat.counters["ours_ns"] = nous / static_cast<double>(tours);
  AEtat.counters["sqlite_ns"] = peer / static_cast<double>(tours);
  AEtat.counters["rapport"] = nous / peer;
}
BENCHMARK(Ecrire50EmailsContreSqlite)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
}  // namespace ql

