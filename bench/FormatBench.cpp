// Format (the run-time form and the checked form) against fmt 9 formatting
// the same char16_t pattern into a std::u16string: one integer, one text,
// eight hexadecimal digits, an indexed argument, a real with two decimals, a
// trace line (time stamp and message) and an error message from a resource
// string. fmt writes "." where Format writes the user's decimal separator.
#include <benchmark/benchmark.h>

#include <fmt/xchar.h>

#include <string>

#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql::mesure_Format {
namespace {

const String kTexte = u"contrôleur principal";

// The run-time form's pattern, as a setting or a translation would give it.
TPatternExecution Lu(StringView APattern) { return TPatternExecution(APattern); }
const String kMessage = u"Connexion établie avec le poste « atelier-3 » (port 4020)";

void Entier_Format(benchmark::State& AEtat) {
  int i = 0;
  for (auto _ : AEtat) benchmark::DoNotOptimize(Format(Lu(u"%d"), {123456 + (i++ & 255)}));
}
void Entier_Verifie(benchmark::State& AEtat) {
  int i = 0;
  for (auto _ : AEtat) benchmark::DoNotOptimize(Format(u"%d", 123456 + (i++ & 255)));
}
void Entier_Fmt(benchmark::State& AEtat) {
  int i = 0;
  for (auto _ : AEtat) benchmark::DoNotOptimize(fmt::format(u"{}", 123456 + (i++ & 255)));
}

void Texte_Format(benchmark::State& AEtat) {
  for (auto _ : AEtat) benchmark::DoNotOptimize(Format(Lu(u"%s"), {kTexte}));
}
void Texte_Verifie(benchmark::State& AEtat) {
  for (auto _ : AEtat) benchmark::DoNotOptimize(Format(u"%s", kTexte));
}
void Texte_Fmt(benchmark::State& AEtat) {
  for (auto _ : AEtat) benchmark::DoNotOptimize(fmt::format(u"{}", kTexte));
}

void Hexa_Format(benchmark::State& AEtat) {
  int i = 0;
  for (auto _ : AEtat) benchmark::DoNotOptimize(Format(Lu(u"%.8x"), {0x3A5F + (i++ & 255)}));
}
void Hexa_Verifie(benchmark::State& AEtat) {
  int i = 0;
  for (auto _ : AEtat) benchmark::DoNotOptimize(Format(u"%.8x", 0x3A5F + (i++ & 255)));
}
void Hexa_Fmt(benchmark::State& AEtat) {
  int i = 0;
  for (auto _ : AEtat) benchmark::DoNotOptimize(fmt::format(u"{:08X}", 0x3A5F + (i++ & 255)));
}

void Indexe_Format(benchmark::State& AEtat) {
  for (auto _ : AEtat) benchmark::DoNotOptimize(Format(Lu(u"%2:s"), {kTexte, kTexte, kMessage}));
}
void Indexe_Verifie(benchmark::State& AEtat) {
  for (auto _ : AEtat) benchmark::DoNotOptimize(Format(u"%2:s", kTexte, kTexte, kMessage));
}
void Indexe_Fmt(benchmark::State& AEtat) {
  for (auto _ : AEtat) benchmark::DoNotOptimize(fmt::format(u"{2}", kTexte, kTexte, kMessage));
}

void Reel_Format(benchmark::State& AEtat) {
  int i = 0;
  for (auto _ : AEtat) benchmark::DoNotOptimize(Format(Lu(u"%.2f"), {1234.5678 + (i++ & 255)}));
}
void Reel_Verifie(benchmark::State& AEtat) {
  int i = 0;
  for (auto _ : AEtat) benchmark::DoNotOptimize(Format(u"%.2f", 1234.5678 + (i++ & 255)));
}
void Reel_Fmt(benchmark::State& AEtat) {
  int i = 0;
  for (auto _ : AEtat) benchmark::DoNotOptimize(fmt::format(u"{:.2f}", 1234.5678 + (i++ & 255)));
}

// A trace line: time stamp as the simple trace writes it, then the message.
void Trace_Format(benchmark::State& AEtat) {
  int i = 0;
  for (auto _ : AEtat) {
    const int ms = i++ % 1000;
    benchmark::DoNotOptimize(
        Format(Lu(u"%.2d/%.2d/%.4d %.2d:%.2d:%.2d:%.3d %s"), {14, 12, 2026, 21, 7, 45, ms, kMessage}));
  }
}
void Trace_Verifie(benchmark::State& AEtat) {
  int i = 0;
  for (auto _ : AEtat) {
    const int ms = i++ % 1000;
    benchmark::DoNotOptimize(Format(u"%.2d/%.2d/%.4d %.2d:%.2d:%.2d:%.3d %s", 14, 12, 2026, 21, 7, 45, ms, kMessage));
  }
}
void Trace_Fmt(benchmark::State& AEtat) {
  int i = 0;
  for (auto _ : AEtat) {
    const int ms = i++ % 1000;
    benchmark::DoNotOptimize(
        fmt::format(u"{:02}/{:02}/{:04} {:02}:{:02}:{:02}:{:03} {}", 14, 12, 2026, 21, 7, 45, ms, kMessage));
  }
}

// An error message: a resource string with the offending text.
void Erreur_Format(benchmark::State& AEtat) {
  for (auto _ : AEtat)
    benchmark::DoNotOptimize(Format(Lu(ChargerChaineRessource(TextesBibliotheque_RS_EntierIncorrect)), {kTexte}));
}
void Erreur_Verifie(benchmark::State& AEtat) {
  for (auto _ : AEtat) benchmark::DoNotOptimize(Format(TextesBibliotheque_RS_EntierIncorrect, kTexte));
}
void Erreur_Fmt(benchmark::State& AEtat) {
  for (auto _ : AEtat)
    benchmark::DoNotOptimize(fmt::format(u"'{}' n'est pas une valeur entière correcte", kTexte));
}

#define QL_CAS(Nom) \
  BENCHMARK(Nom##_Format); \
  BENCHMARK(Nom##_Verifie); \
  BENCHMARK(Nom##_Fmt)

QL_CAS(Entier);
QL_CAS(Texte);
QL_CAS(Hexa);
QL_CAS(Indexe);
QL_CAS(Reel);
QL_CAS(Trace);
QL_CAS(Erreur);

}  // namespace
}  // namespace ql::mesure_Format
