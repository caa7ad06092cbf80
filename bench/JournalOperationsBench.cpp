// One web-console login's event in the operations journal
// ("JournalOperations.xml"), on journals of about 100 KB and 500 KB, against
// peers in the same run, all in a folder of the temporary folder:
// - ConnexionConsole_Journal/<bytes>: TBlacklistageParLogin::SignalerSucces,
//   the call a successful console login makes, which journals one
//   "SECURITE" event into the real journal (durable when it returns);
// - ReecritureEntiere/<bytes>: what a journal that saves its whole document
//   on every event does: the event added to the loaded document, the
//   document written whole to a temporary file, synced and renamed;
// - Pair_AjoutFdatasync/<bytes>: the same event's bytes appended to a file
//   of that size and synced (write, fdatasync): the floor of any durable
//   append;
// - Pair_SQLite/<bytes>: SQLite (WAL, synchronous=FULL) inserting the event's
//   row (categories, level, message, date) into a table of as many bytes.
// Every 16 events the journal is put back to its size, outside the measure,
// so that no rotation happens inside it.
// - ConnexionConsole_Rotation: the same call when its event is the 1000th of
//   the journal (about 250 KB): 500 events moved into a previous journal,
//   both files saved whole, once every 500 events.
// Run pinned: taskset -c 7 JournalOperationsBench --benchmark_repetitions=8
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "data/administration/ImplAdminServeur_JournalEvenement.h"
#include "framework/base/Chaine.h"
#include "framework/configuration/XMLUtils.h"
#include "platform/fichiers/Fichier.h"
#include "security/blacklistage/BlacklistageParLogin.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

constexpr int kEvenementsAvantRetour = 16;
const char kMessageSecurite[] =
    "Refus de connexion depuis le poste atelier-3 (192.168.12.40) : identifiant inconnu, tentative enregistrée "
    "pour l'analyse des accès ; la politique de blocage s'applique après cinq échecs consécutifs sur ce poste.";

// The text of a journal of about ATaille bytes (or of ANombre events), as
// the journal writes it.
std::string TexteJournal(int64_t ATaille, int ANombre = 0) {
  platform::TDocumentXml document;
  platform::TNoeudXml racine = document.CreerElement("ROOT");
  document.SetElementRacine(racine);
  racine.AjouterEnfant(document.CreerElement("JOURNAUXPRECEDENTS")).SetAttribut("INDICEMAX", "0");
  platform::TNoeudXml events = racine.AjouterEnfant(document.CreerElement("EVENTS"));
  for (int i = 0; ANombre > 0 ? i * 16 < ANombre : static_cast<int64_t>(document.EnTexte().size()) < ATaille; ++i) {
    for (int j = 0; j < 16 && (ANombre == 0 || i * 16 + j < ANombre); ++j) {
      platform::TNoeudXml event = events.AjouterEnfant(document.CreerElement("EVENT"));
      event.AjouterEnfant(document.CreerElement("CATEGORIE")).SetTexte("SECURITE");
      event.AjouterEnfant(document.CreerElement("STATUT")).SetTexte("1");
      event.AjouterEnfant(document.CreerElement("MESSAGE")).SetTexte(kMessageSecurite + std::to_string(i * 16 + j));
      event.AjouterEnfant(document.CreerElement("DATE")).SetTexte("2026-12-19T17:03:05.123Z");
    }
  }
  return document.EnTexte();
}

void EcrireOctets(const fs::path& AChemin, const std::string& AOctets) {
  fs::create_directories(AChemin.parent_path());
  platform::TFichier fichier(AChemin.string(), platform::TAccesFichier::Ecriture,
                             platform::TCreationFichier::CreerOuVider, platform::TPartageFichier::Aucun);
  fichier.Ecrire(AOctets.data(), static_cast<int64_t>(AOctets.size()));
}

// A journal of about ATaille bytes in a folder of its own, with the
// blacklist of the console's logins writing into it.
struct TJournalBench {
  explicit TJournalBench(std::string ATexte) : Texte(std::move(ATexte)) { Rouvrir(); }

  // The file put back to its first content, the journal opened on it and one
  // event written, so that every measured event finds the journal at work.
  void Rouvrir() {
    Blacklistage = nullptr;
    Journal = nullptr;
    fs::remove(Dossier.Chemin() / "JournalOperations" / "JournalOperations_1.xml");
    EcrireOctets(Dossier.Chemin() / "JournalOperations" / "JournalOperations.xml", Texte);
    Journal = Creer<TAdminServeurJournalEvenement>(Utf8VersString(Dossier.Chemin().string()));
    Blacklistage = Creer<TBlacklistageParLogin>(IPtr<IAdminJournalEvenement>(Journal), 5, 600000, 300000);
    Blacklistage->SignalerSucces(Login);
  }

  TDossierTemporaireTest Dossier;
  const std::string Texte;
  const TypeLoginOffusque Login{u"administrateur.console"};
  IPtr<TAdminServeurJournalEvenement> Journal;
  IPtr<TBlacklistageParLogin> Blacklistage;
};

void ConnexionConsole_Journal(benchmark::State& AEtat) {
  TJournalBench banc(TexteJournal(AEtat.range(0)));
  int n = 0;
  for (auto _ : AEtat) {
    banc.Blacklistage->SignalerSucces(banc.Login);
    if (++n % kEvenementsAvantRetour == 0) {
      AEtat.PauseTiming();
      banc.Rouvrir();
      AEtat.ResumeTiming();
    }
  }
  AEtat.counters["octets"] = static_cast<double>(banc.Texte.size());
}
BENCHMARK(ConnexionConsole_Journal)->Arg(100000)->Arg(500000)->UseRealTime()->Unit(benchmark::kMicrosecond);

void ConnexionConsole_Rotation(benchmark::State& AEtat) {
  // 998 events, and the one Rouvrir writes: the measured one is the 1000th.
  TJournalBench banc(TexteJournal(0, 998));
  for (auto _ : AEtat) {
    banc.Blacklistage->SignalerSucces(banc.Login);
    AEtat.PauseTiming();
    banc.Rouvrir();
    AEtat.ResumeTiming();
  }
  AEtat.counters["octets"] = static_cast<double>(banc.Texte.size());
}
BENCHMARK(ConnexionConsole_Rotation)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The whole document saved for each event, as the DOM saves it.
void ReecritureEntiere(benchmark::State& AEtat) {
  TDossierTemporaireTest dossier;
  const std::string texte = TexteJournal(AEtat.range(0));
  const std::string chemin = (dossier.Chemin() / "JournalOperations.xml").string();
  TDocumentDOM document = TXMLUtils::NouveauDocument();
  int n = 0;
  const auto remettre = [&] {
    if (!document->ChargerTexte(texte)) AEtat.SkipWithError("ChargerTexte");
  };
  remettre();
  for (auto _ : AEtat) {
    platform::TNoeudXml events = document->ElementRacine().PremierElement("EVENTS");
    platform::TNoeudXml event = events.AjouterEnfant(document->CreerElement("EVENT"));
    event.AjouterEnfant(document->CreerElement("CATEGORIE")).SetTexte("SECURITE");
    event.AjouterEnfant(document->CreerElement("STATUT")).SetTexte("0");
    event.AjouterEnfant(document->CreerElement("MESSAGE"))
        .SetTexte("Réussite authentification avec l'identifiant administrateur.console.");
    event.AjouterEnfant(document->CreerElement("DATE")).SetTexte("2026-12-19T17:03:05.123Z");
    document->EnregistrerFichier(chemin);
    if (++n % kEvenementsAvantRetour == 0) {
      AEtat.PauseTiming();
      remettre();
      AEtat.ResumeTiming();
    }
  }
  AEtat.counters["octets"] = static_cast<double>(texte.size());
}
BENCHMARK(ReecritureEntiere)->Arg(100000)->Arg(500000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One console login's event as the journal's file holds it.
const std::string kEventConsole =
    "    <EVENT>\n      <CATEGORIE>SECURITE</CATEGORIE>\n      <STATUT>0</STATUT>\n      <MESSAGE>Réussite "
    "authentification avec l'identifiant administrateur.console.</MESSAGE>\n      "
    "<DATE>2026-12-19T17:03:05.123Z</DATE>\n    </EVENT>\n  </EVENTS>\n</ROOT>\n";

void Pair_AjoutFdatasync(benchmark::State& AEtat) {
  TDossierTemporaireTest dossier;
  const std::string texte = TexteJournal(AEtat.range(0));
  const fs::path chemin = dossier.Chemin() / "ajouts.xml";
  EcrireOctets(chemin, texte);
  platform::TFichier fichier(chemin.string(), platform::TAccesFichier::LectureEcriture,
                             platform::TCreationFichier::OuvrirExistant, platform::TPartageFichier::Aucun);
  int64_t fin = static_cast<int64_t>(texte.size());
  int n = 0;
  for (auto _ : AEtat) {
    fichier.EcrireA(fin, kEventConsole.data(), static_cast<int64_t>(kEventConsole.size()));
    fichier.SynchroniserDonnees();
    fin += static_cast<int64_t>(kEventConsole.size());
    if (++n % kEvenementsAvantRetour == 0) {
      AEtat.PauseTiming();
      fin = static_cast<int64_t>(texte.size());
      fichier.Tronquer(fin);
      fichier.SynchroniserDonnees();
      AEtat.ResumeTiming();
    }
  }
  AEtat.counters["octets"] = static_cast<double>(texte.size());
}
BENCHMARK(Pair_AjoutFdatasync)->Arg(100000)->Arg(500000)->UseRealTime()->Unit(benchmark::kMicrosecond);

bool Executer(sqlite3* ABase, const char* ASql) {
  return sqlite3_exec(ABase, ASql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void Pair_SQLite(benchmark::State& AEtat) {
  TDossierTemporaireTest dossier;
  sqlite3* base = nullptr;
  sqlite3_stmt* insertion = nullptr;
  const auto fermer = [&] {
    sqlite3_finalize(insertion);
    sqlite3_close(base);
  };
  if (sqlite3_open((dossier.Chemin() / "journal.db").c_str(), &base) != SQLITE_OK ||
      !Executer(base, "PRAGMA journal_mode=WAL") || !Executer(base, "PRAGMA synchronous=FULL") ||
      !Executer(base, "CREATE TABLE evenements (categories TEXT, statut INTEGER, message TEXT, date TEXT)") ||
      sqlite3_prepare_v2(base, "INSERT INTO evenements VALUES (?, ?, ?, ?)", -1, &insertion, nullptr) != SQLITE_OK) {
    AEtat.SkipWithError("sqlite3");
    fermer();
    return;
  }
  const auto inserer = [&](const std::string& ACategorie, int AStatut, const std::string& AMessage) {
    sqlite3_bind_text(insertion, 1, ACategorie.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insertion, 2, AStatut);
    sqlite3_bind_text(insertion, 3, AMessage.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insertion, 4, "2026-12-19T17:03:05.123Z", -1, SQLITE_STATIC);
    const bool ok = sqlite3_step(insertion) == SQLITE_DONE;
    sqlite3_reset(insertion);
    return ok;
  };
  // As many bytes of rows as the journal holds, in one transaction.
  Executer(base, "BEGIN");
  for (int64_t taille = 0; taille < AEtat.range(0); taille += static_cast<int64_t>(sizeof kMessageSecurite) + 40)
    if (!inserer("SECURITE", 1, kMessageSecurite)) AEtat.SkipWithError("sqlite3_step");
  Executer(base, "COMMIT");
  Executer(base, "PRAGMA wal_checkpoint(TRUNCATE)");
  const std::string message = "Réussite authentification avec l'identifiant administrateur.console.";
  for (auto _ : AEtat)
    if (!inserer("SECURITE", 0, message)) AEtat.SkipWithError("sqlite3_step");
  fermer();
}
BENCHMARK(Pair_SQLite)->Arg(100000)->Arg(500000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ql
