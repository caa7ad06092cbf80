// The RFC 2047 header encoder (TEncodageEnteteMime::EncoderEntete) against
// python's email.header.Header(text, "utf-8").encode() (peer
// bench/pairs/encodage_entete.py, run once a benchmark in the same run) on
// a subject of 200 characters, mostly accented French: counters ours_ns,
// python_ns and rapport (ours / python's; the goal is at most 0.2). Then the
// encoder alone on lines of 4 to 64 gaps (accented words between runs of 1
// to 7 blanks), without and with paired quotes (a quoted word in every
// gap): the time must grow no faster than the square of the gaps
// (64 gaps / 4 gaps at most 256 times).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "comm/courriel/ObjetMime.h"
#include "framework/base/Chaine.h"
#include "platform/systeme/ProcessusEnfant.h"

namespace ql {
namespace {

constexpr char kPythonEncodage[] = "/usr/bin/python3";

String SujetBench() {
  const String phrase = u"Réunion élargie de l'équipe pédagogique : préparation des épreuves écrites, ";
  String sujet;
  while (sujet.size() < 200) sujet += phrase;
  return sujet.substr(0, 200);
}

// Python's nanoseconds a call on the text; 0 when it cannot run.
double NanosecondesPython(const String& ATexte, int AAppels) {
  const std::string script =
      (std::filesystem::path(QL_DOSSIER_SOURCES) / "bench" / "pairs" / "encodage_entete.py").string();
  platform::TProcessusEnfant python(kPythonEncodage, {"python3", script, std::to_string(AAppels)});
  python.EcrireEntree(StringVersUtf8(ATexte));
  python.FermerEntree();
  const std::optional<std::string> duree = python.LireLigne();
  while (python.LireLigne()) {
  }
  if (python.Attendre() != 0 || !duree) return 0;
  return std::stod(*duree);
}

void SujetContrePython(benchmark::State& AEtat) {
  if (::access(kPythonEncodage, X_OK) != 0) return AEtat.SkipWithError("python3 missing");
  const String sujet = SujetBench();
  int64_t appels = 0;
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : AEtat) {
    benchmark::DoNotOptimize(TEncodageEnteteMime::EncoderEntete(sujet, false));
    ++appels;
  }
  const std::chrono::duration<double, std::nano> duree = std::chrono::steady_clock::now() - debut;
  const double nous = duree.count() / static_cast<double>(appels);
  const double python = NanosecondesPython(sujet, 2000);
  if (python <= 0) return AEtat.SkipWithError("the python peer failed");
  AEtat.counters["ours_ns"] = nous;
  AEtat.counters["python_ns"] = python;
  AEtat.counters["rapport"] = nous / python;
}
BENCHMARK(SujetContrePython)->Unit(benchmark::kMicrosecond);

// A line of AIntervalles gaps: accented words between runs of 1 to 7
// blanks; with AGuillemets, a quoted ASCII word inside every gap, so that
// the quote rule waits for the first merge of a gap (the encoder's
// quadratic case).
String LigneIntervalles(int64_t AIntervalles, bool AGuillemets) {
  String ligne = u"Zoé";
  for (int64_t i = 0; i < AIntervalles; ++i) {
    const String blancs(static_cast<size_t>(1 + i % 7), u' ');
    ligne += blancs;
    if (AGuillemets) ligne += u"\"x\"" + blancs;
    ligne += i % 2 == 0 ? u"réunion" : u"été";
  }
  return ligne;
}

void Intervalles(benchmark::State& AEtat) {
  const String ligne = LigneIntervalles(AEtat.range(0), false);
  for (auto _ : AEtat) benchmark::DoNotOptimize(TEncodageEnteteMime::EncoderEntete(ligne, false));
}
BENCHMARK(Intervalles)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Arg(64);

void IntervallesGuillemetsApparies(benchmark::State& AEtat) {
  const String ligne = LigneIntervalles(AEtat.range(0), true);
  for (auto _ : AEtat) benchmark::DoNotOptimize(TEncodageEnteteMime::EncoderEntete(ligne, true));
}
BENCHMARK(IntervallesGuillemetsApparies)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Arg(64);

}  // namespace
}  // namespace ql
