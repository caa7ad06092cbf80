// The spell-checker service's Verifier over a French text of 10 000 words
// (lines of twelve words ended by CR LF, punctuation, one word in twenty
// misspelt) against its peer, Hunspell's own spell called on the same
// words already cut and in UTF-8: the ratio is the cost of the service's
// word boundaries (ICU), conversions and error records. The dictionary is
// made here: 4 000 words of French syllables, a plural suffix rule.
#include <benchmark/benchmark.h>

#include <hunspell.hxx>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/orthographe/CorrecteurSysteme.h"
#include "framework/orthographe/QLMSQuorlaneSpellChecker.h"
#include "platform/texte/LanguesInterface.h"

namespace ql {
namespace {

constexpr int kNombreMotsTexte = 10000;

struct TDonneesOrthographeBench {
  std::filesystem::path Dossier;
  std::vector<std::string> MotsDictionnaire;  // UTF-8
  String Texte;
  std::vector<std::string> MotsTexte;  // the text's words, UTF-8
};

// The dictionary's folder, removed when the program ends.
struct TDossierDictionnaireBench {
  std::filesystem::path Chemin = std::filesystem::temp_directory_path() / "ql-bench-orthographe";
  TDossierDictionnaireBench() { std::filesystem::create_directories(Chemin); }
  ~TDossierDictionnaireBench() {
    std::error_code erreur;
    std::filesystem::remove_all(Chemin, erreur);
  }
};

const TDonneesOrthographeBench& Donnees() {
  static const TDossierDictionnaireBench dossier;
  static const TDonneesOrthographeBench donnees = [] {
    TDonneesOrthographeBench d;
    d.Dossier = dossier.Chemin;
    static const char* const kSyllabes[] = {"ma", "son", "é", "cole", "pa", "ri", "ver", "te", "lo", "gue",
                                            "è", "re", "fon", "dé", "ti", "ment", "cha", "leur", "bou", "lan"};
    for (const char* a : kSyllabes)
      for (const char* b : kSyllabes)
        for (const char* c : kSyllabes)
          if (d.MotsDictionnaire.size() < 4000 && std::string(a) != b)
            d.MotsDictionnaire.push_back(std::string(a) + b + c);
    std::ofstream(d.Dossier / "fr_FR.aff")
        << "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzé\n\nSFX S Y 1\nSFX S 0 s [^sxz]\n";
    std::ofstream dic(d.Dossier / "fr_FR.dic");
    dic << d.MotsDictionnaire.size() << "\n";
    for (const std::string& mot : d.MotsDictionnaire) dic << mot << "/S\n";
    dic.close();

    std::mt19937 alea(42);
    std::string texte;
    for (int i = 0; i < kNombreMotsTexte; ++i) {
      std::string mot = d.MotsDictionnaire[alea() % d.MotsDictionnaire.size()];
      const uint32_t tirage = alea() % 20;
      if (tirage == 0) {
        mot += "xq";  // misspelt
      } else if (tirage < 5) {
        mot += "s";
      }
      d.MotsTexte.push_back(mot);
      texte += mot;
      texte += i % 12 == 11 ? ".\r\n" : i % 5 == 4 ? ", " : " ";
    }
    d.Texte = Utf8VersString(texte);
    return d;
  }();
  return donnees;
}

void Verifier_Service(benchmark::State& AEtat) {
  const TDonneesOrthographeBench& donnees = Donnees();
  DefinirDossiersDictionnairesOrthographe({Utf8VersString(donnees.Dossier.string())});
  platform::DefinirLanguesInterfaceThreadCourant({0x040C});
  const IPtr<IQuorlaneSpellChecker> service = Creer<TMSQuorlaneSpellChecker>();
  if (!service->EstDisponible()) {
    AEtat.SkipWithError("no checker");
    return;
  }
  TListeSpellingErrors erreurs;
  for (auto _ : AEtat) {
    service->Verifier(donnees.Texte, erreurs);
    benchmark::DoNotOptimize(erreurs.data());
  }
  AEtat.counters["erreurs"] = static_cast<double>(erreurs.size());
  AEtat.SetItemsProcessed(AEtat.iterations() * kNombreMotsTexte);
}

void Verifier_HunspellSpell(benchmark::State& AEtat) {
  const TDonneesOrthographeBench& donnees = Donnees();
  Hunspell hunspell((donnees.Dossier / "fr_FR.aff").c_str(), (donnees.Dossier / "fr_FR.dic").c_str());
  size_t fautes = 0;
  for (auto _ : AEtat) {
    fautes = 0;
    for (const std::string& mot : donnees.MotsTexte) fautes += !hunspell.spell(mot);
    benchmark::DoNotOptimize(fautes);
  }
  AEtat.counters["erreurs"] = static_cast<double>(fautes);
  AEtat.SetItemsProcessed(AEtat.iterations() * kNombreMotsTexte);
}

BENCHMARK(Verifier_Service)->Unit(benchmark::kMillisecond);
BENCHMARK(Verifier_HunspellSpell)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql
