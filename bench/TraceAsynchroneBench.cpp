// The asynchronous trace writer against a plain buffered append.
//
// - Debit/TraceurAsync: a batch of lines traced, then a flush request that
//   waits until the writer has written them all: lines per second from the
//   first call to the last line on disk.
// - Debit/AjoutBufferise: the same lines, each stamped with the UTC time and
//   converted to UTF-8 as the writer does, appended through a buffered C
//   stream on the caller's thread: the baseline.
// - CoutAppelant: the time Tracer takes on the caller's side, one line per
//   iteration, from one and from several threads at once, in a burst and at
//   a pace the writer keeps up with (lines the writer had to drop are
//   counted, not hidden).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/Format.h"
#include "framework/traces/EventLogger.h"
#include "framework/traces/TraceurAsync.h"
#include "framework/valeurs/Horodatage.h"

namespace ql::mesure_TraceAsynchrone {
namespace {

constexpr int kLignesParLot = 100000;

std::filesystem::path Dossier(const char* ANom) {
  const std::filesystem::path dossier = std::filesystem::temp_directory_path() / "ql-bench-traces" / ANom;
  std::filesystem::remove_all(dossier);
  std::filesystem::create_directories(dossier);
  return dossier;
}

const std::vector<String>& Lignes() {
  static const std::vector<String> lignes = [] {
    std::vector<String> resultat;
    for (int i = 0; i < kLignesParLot; ++i) {
      resultat.push_back(Format(u"Appel du service Utilisateurs.Lire (id=%d) : réponse en %d ms", i, i % 97));
    }
    return resultat;
  }();
  return lignes;
}

TObjetPossede<TTraceurAsync> CreerTraceur(const std::filesystem::path& ADossier) {
  TOptionsTraceurAsync options;
  options.CapaciteFile = 4 * kLignesParLot;
  options.JournalEvenements = std::make_shared<TEventLogger>(u"bench", u"2025");
  return CreerPossede<TTraceurAsync>(Utf8VersString(ADossier.string()), 30, std::move(options));
}

void Debit_TraceurAsync(benchmark::State& AEtat) {
  const std::vector<String>& lignes = Lignes();
  auto traceur = CreerTraceur(Dossier("debit"));
  for (auto _ : AEtat) {
    for (const String& ligne : lignes) traceur->Tracer(ligne);
    if (!traceur->AttendreEcriture()) AEtat.SkipWithError("écriture en échec");
  }
  if (traceur->NbTracesPerdues() != 0) AEtat.SkipWithError("traces perdues");
  AEtat.SetItemsProcessed(AEtat.iterations() * kLignesParLot);
}
BENCHMARK(Debit_TraceurAsync)->Unit(benchmark::kMillisecond)->UseRealTime();

// The writer's line layout ("hh:nn:ss.zzzZ text" CR LF), on the caller's
// thread, built digit by digit as the writer builds it.
void AjouterLigne(std::string& ATampon, const TypeSystemTime& T, StringView ATexte) {
  const auto chiffres = [&ATampon](unsigned AValeur, unsigned ANombre) {
    for (unsigned diviseur = ANombre == 3 ? 100 : 10; diviseur > 0; diviseur /= 10) {
      ATampon += static_cast<char>('0' + AValeur / diviseur % 10);
    }
  };
  ATampon.clear();
  chiffres(T.wHour, 2);
  ATampon += ':';
  chiffres(T.wMinute, 2);
  ATampon += ':';
  chiffres(T.wSecond, 2);
  ATampon += '.';
  chiffres(T.wMilliseconds, 3);
  ATampon += "Z ";
  ATampon += StringVersUtf8(ATexte);
  ATampon += "\r\n";
}

void Debit_AjoutBufferise(benchmark::State& AEtat) {
  const std::vector<String>& lignes = Lignes();
  const std::filesystem::path fichier = Dossier("ajout") / "ajout.log";
  std::FILE* flux = std::fopen(fichier.c_str(), "ab");
  std::string tampon;
  for (auto _ : AEtat) {
    for (const String& ligne : lignes) {
      AjouterLigne(tampon, HorodatageUtcMsEnSystemTime(GetHorodatageUtcMs()), ligne);
      std::fwrite(tampon.data(), 1, tampon.size(), flux);
    }
    std::fflush(flux);
  }
  std::fclose(flux);
  AEtat.SetItemsProcessed(AEtat.iterations() * kLignesParLot);
}
BENCHMARK(Debit_AjoutBufferise)->Unit(benchmark::kMillisecond)->UseRealTime();

// One tracer shared by the threads of the caller-side benchmark.
TTraceurAsync& TraceurPartage() {
  static const TObjetPossede<TTraceurAsync> traceur = CreerTraceur(Dossier("appelant"));
  return *traceur;
}

// Argument 0: a burst, the callers running ahead of the writer as fast as
// they can (the queue grows, its buffers with it). Argument 1: the writer is
// let to catch up after every 4096 lines, outside the timing: the cost of a
// call at a pace the writer sustains.
void CoutAppelant(benchmark::State& AEtat) {
  const std::vector<String>& lignes = Lignes();
  const bool cadence = AEtat.range(0) != 0;
  TTraceurAsync& traceur = TraceurPartage();
  size_t i = static_cast<size_t>(AEtat.thread_index()) * 7919;
  for (auto _ : AEtat) {
    traceur.Tracer(lignes[i % lignes.size()]);
    if (cadence && ++i % 4096 == 0) {
      AEtat.PauseTiming();
      traceur.AttendreEcriture();
      AEtat.ResumeTiming();
    } else if (!cadence) {
      ++i;
    }
  }
  if (AEtat.thread_index() == 0) {
    traceur.AttendreEcriture();
    AEtat.counters["perdues"] = static_cast<double>(traceur.NbTracesPerdues());
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}
BENCHMARK(CoutAppelant)->ArgName("cadence")->Arg(0)->Arg(1)->Threads(1)->Threads(4);

}  // namespace
}  // namespace ql::mesure_TraceAsynchrone
