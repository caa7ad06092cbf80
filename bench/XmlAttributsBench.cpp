// Loading XML documents whose elements carry many attributes: the time must
// grow with the size of the document, not with the square of the number of
// attributes of one element.
//
// - Charger/AttributsParElement: one element with N attributes, N up to the
//   256 allowed.
// - Refuser/AttributsParElement: one element with N attributes beyond the
//   limit (200,000 is 2.2 MiB): the time to refuse it.
// - Charger/Elements: N elements of 256 attributes each.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/xml/XmlDocument.h"

namespace ql::platform {
namespace {

std::string Element(int64_t ANombre, const std::string& ANom = "e") {
  std::string texte = "<" + ANom;
  for (int64_t i = 0; i < ANombre; ++i) texte += " attribut" + std::to_string(i) + "='valeur'";
  return texte + "/>";
}

void Charger(benchmark::State& AEtat, const std::string& ATexte, bool AAttendu) {
  for (auto _ : AEtat) {
    TDocumentXml document;
    if (document.ChargerTexte(ATexte) != AAttendu) AEtat.SkipWithError(document.ErreurAnalyse().Message.c_str());
  }
  AEtat.SetBytesProcessed(AEtat.iterations() * static_cast<int64_t>(ATexte.size()));
}

void Charger_AttributsParElement(benchmark::State& AEtat) { Charger(AEtat, Element(AEtat.range(0)), true); }
BENCHMARK(Charger_AttributsParElement)->Arg(64)->Arg(128)->Arg(256);

void Refuser_AttributsParElement(benchmark::State& AEtat) { Charger(AEtat, Element(AEtat.range(0)), false); }
BENCHMARK(Refuser_AttributsParElement)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(200000);

void Charger_Elements(benchmark::State& AEtat) {
  std::string texte = "<r>";
  for (int64_t i = 0; i < AEtat.range(0); ++i) texte += Element(256);
  Charger(AEtat, texte + "</r>", true);
}
BENCHMARK(Charger_Elements)->Arg(10)->Arg(20)->Arg(40)->Arg(80);

}  // namespace
}  // namespace ql::platform
