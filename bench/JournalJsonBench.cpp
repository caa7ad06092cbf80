// The JSON journal against a plain buffered append of the same lines.
//
// - Debit/JournalJSon: TJournalJSon.Ecrire of JSON event lines with the UTC
//   time stamp inserted, through the journal's lock, formatter cache and
//   file: lines per second.
// - Debit/AjoutBufferise: the same lines, the same time stamp inserted after
//   their first character, converted to UTF-8 and appended with CR LF
//   through a buffered C stream: the baseline.
// - Debit/AjoutLigneParLigne: the same, the stream flushed after each line
//   (one write per line, as a journal whose lines are on disk when Ecrire
//   returns): the ceiling of an unbuffered journal.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/Format.h"
#include "framework/traces/GestionPeriodiciteJournal.h"
#include "framework/traces/Journal.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {
namespace {

constexpr int kLignesParLot = 100000;

std::filesystem::path DossierBench(const char* ANom) {
  const std::filesystem::path dossier = std::filesystem::temp_directory_path() / "ql-bench-journal-json" / ANom;
  std::filesystem::remove_all(dossier);
  std::filesystem::create_directories(dossier);
  return dossier;
}

const std::vector<String>& LignesJson() {
  static const std::vector<String> lignes = [] {
    std::vector<String> resultat;
    for (int i = 0; i < kLignesParLot; ++i) {
      resultat.push_back(Format(u"{\"Event\":\"Login\",\"Session\":%d,\"Adresse\":\"10.0.%d.%d\",\"Duree\":%d}", i,
                                i % 256, i % 97, i % 1000));
    }
    return resultat;
  }();
  return lignes;
}

// The line as the baselines write it: the time stamp after its first
// character, in UTF-8, with CR LF.
std::string LigneHorodatee(const String& ALigne) {
  const TypeSystemTime t = HorodatageUtcMsEnSystemTime(GetHorodatageUtcMs());
  String texte(ALigne.substr(0, 1));
  texte += Format(u"\"TimeStamp\":\"%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ\",", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond, t.wMilliseconds);
  texte += StringView(ALigne).substr(1);
  std::string octets = StringVersUtf8(texte);
  octets += "\r\n";
  return octets;
}

void Debit_JournalJSon(benchmark::State& AEtat) {
  const std::vector<String>& lignes = LignesJson();
  TOptionsJournal options;
  options.Nom = u"Bench";
  options.Dossier = Utf8VersString(DossierBench("journal").string());
  options.Extension = u".log";
  options.Actif = true;
  options.InsererHorodatage = true;
  options.Periodicite = Creer<TGestionPeriodiciteJournalQuotidien>(0);
  auto journal = Creer<TJournalJSon>(options);
  for (auto _ : AEtat) {
    for (const String& ligne : lignes) journal->Ecrire(ligne);
  }
  journal->SetActif(false);  // the last lines reach the file with the rest of the run
  AEtat.SetItemsProcessed(AEtat.iterations() * kLignesParLot);
}
BENCHMARK(Debit_JournalJSon)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baselines: the lines appended through a C stream, flushed once a
// batch or after each line.
void AjouterLignes(benchmark::State& AEtat, const char* ADossier, bool AVidageParLigne) {
  const std::vector<String>& lignes = LignesJson();
  const std::filesystem::path fichier = DossierBench(ADossier) / "ajout.log";
  std::FILE* flux = std::fopen(fichier.c_str(), "ab");
  for (auto _ : AEtat) {
    for (const String& ligne : lignes) {
      const std::string octets = LigneHorodatee(ligne);
      std::fwrite(octets.data(), 1, octets.size(), flux);
      if (AVidageParLigne) std::fflush(flux);
    }
    std::fflush(flux);
  }
  std::fclose(flux);
  AEtat.SetItemsProcessed(AEtat.iterations() * kLignesParLot);
}

void Debit_AjoutBufferise(benchmark::State& AEtat) {
  AjouterLignes(AEtat, "ajout", false);
}
BENCHMARK(Debit_AjoutBufferise)->Unit(benchmark::kMillisecond)->UseRealTime();

void Debit_AjoutLigneParLigne(benchmark::State& AEtat) {
  AjouterLignes(AEtat, "ligne", true);
}
BENCHMARK(Debit_AjoutLigneParLigne)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ql
