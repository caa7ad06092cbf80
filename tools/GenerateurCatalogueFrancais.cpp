// The build's generator of the French catalogue (cmake/QlCatalogueFrancais.cmake
// runs it). It links whole every library that declares resource strings, so
// that each declaration registers as the program's would, and works in two
// steps around msgfmt:
//
//   generateur_catalogue_francais ecrire <po> <lng> <module> <version> [<library>=<key>]...
//     Checks that each <key> is registered (one string its library declares:
//     a library linked in part would leave texts out of the catalogue), then
//     writes the PO text of every declared string in the program's <version>
//     and the ".lng" description naming the module file <module>.
//   generateur_catalogue_francais verifier <mo>
//     Checks that the catalogue msgfmt compiled holds every declared key
//     (msgfmt leaves out, for one, a message whose text is empty), and that
//     each key's text read from it through the translation dictionary is its
//     built-in text (the dictionary trims the ends of every text it loads).
//
// Exits 0 when the step succeeds, 1 naming what is missing or what failed,
// 2 on a wrong command line. Never installed.
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/application/CatalogueFrancais.h"
#include "framework/application/Type_Version.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/texte/CatalogueMO.h"

namespace ql::outils {
namespace {

constexpr int kSortieManque = 1;
constexpr int kSortieUsage = 2;
constexpr std::string_view kNomOutil = "generateur_catalogue_francais";

int ErreurUsage(std::string_view AMessage) {
  std::cerr << kNomOutil << ": " << AMessage << "\nusage: " << kNomOutil
            << " ecrire <po> <lng> <module> <version> [<library>=<key>]...\n       " << kNomOutil
            << " verifier <mo>\n";
  return kSortieUsage;
}

// Writes AContenu to AChemin; false, said on the error output, on failure.
bool EcrireFichierGenere(const std::string& AChemin, const std::string& AContenu) {
  std::ofstream fichier(AChemin, std::ios::binary | std::ios::trunc);
  fichier << AContenu;
  fichier.close();
  if (fichier) return true;
  std::cerr << kNomOutil << ": cannot write " << AChemin << '\n';
  return false;
}

// The "<library>=<key>" arguments whose key no declaration registered, said
// on the error output. False when one is malformed.
bool TemoinsAbsents(std::span<char* const> ATemoins, std::vector<std::string_view>& AAbsents) {
  const std::vector<TChaineRessourceDeclaree> declarees = ChainesRessourceDeclarees();
  for (const std::string_view temoin : ATemoins) {
    const size_t egal = temoin.find('=');
    if (egal == 0 || egal == std::string_view::npos || egal + 1 == temoin.size()) return false;
    const std::string_view cle = temoin.substr(egal + 1);
    bool enregistree = false;
    for (const TChaineRessourceDeclaree& declaree : declarees) enregistree = enregistree || cle == declaree.Cle;
    if (!enregistree) AAbsents.push_back(temoin);
  }
  return true;
}

int Ecrire(std::span<char* const> AArguments) {
  if (AArguments.size() < 4) return ErreurUsage("ecrire takes <po> <lng> <module> <version>");
  const std::string po = AArguments[0];
  const std::string lng = AArguments[1];
  const std::string_view module = AArguments[2];
  TypeVersion version;
  if (!TypeVersion::TryDepuisChaine(Utf8VersString(AArguments[3]), version) || version.EstVide())
    return ErreurUsage("no program version: the program's target calls ql_note_version");
  if (module.empty() || module.find('/') != std::string_view::npos)
    return ErreurUsage("the module is a file name beside the program");

  std::vector<std::string_view> absents;
  if (!TemoinsAbsents(AArguments.subspan(4), absents)) return ErreurUsage("a witness is not <library>=<key>");
  for (const std::string_view absent : absents)
    std::cerr << kNomOutil << ": no string of " << absent.substr(0, absent.find('='))
              << " is registered (" << absent.substr(absent.find('=') + 1)
              << " is missing): link every library of QL_BIBLIOTHEQUES_TEXTES whole\n";
  if (!absents.empty()) return kSortieManque;

  if (!EcrireFichierGenere(po, PoCatalogueFrancais(version)) ||
      !EcrireFichierGenere(lng, LngCatalogueFrancais(Utf8VersString(module))))
    return kSortieManque;
  return 0;
}

int Verifier(std::span<char* const> AArguments) {
  if (AArguments.size() != 1) return ErreurUsage("verifier takes <mo>");
  const auto catalogue = std::make_shared<const TCatalogueMO>(Utf8VersString(AArguments[0]));
  const std::vector<std::string> absentes = ClesAbsentesDuCatalogue(*catalogue);
  for (const std::string& cle : absentes)
    std::cerr << kNomOutil << ": " << AArguments[0] << " lacks the declared string " << cle
              << " (an empty text has no entry in a catalogue)\n";
  const std::vector<std::string> alterees = ClesAltereesParLeDictionnaire(catalogue);
  for (const std::string& cle : alterees)
    std::cerr << kNomOutil << ": the declared string " << cle
              << " reads otherwise through the translation dictionary, which trims the ends of every text"
                 " and makes its line breaks CR LF: take the value into the pattern\n";
  return absentes.empty() && alterees.empty() ? 0 : kSortieManque;
}

}  // namespace
}  // namespace ql::outils

int main(int argc, char** argv) {
  const std::span<char* const> arguments(argv, static_cast<size_t>(argc));
  if (arguments.size() < 2) return ql::outils::ErreurUsage("no step given");
  const std::string_view etape = arguments[1];
  try {
    if (etape == "ecrire") return ql::outils::Ecrire(arguments.subspan(2));
    if (etape == "verifier") return ql::outils::Verifier(arguments.subspan(2));
  } catch (const std::exception& erreur) {
    std::cerr << ql::outils::kNomOutil << ": " << ql::StringVersUtf8(ql::MessageException(erreur)) << '\n';
    return ql::outils::kSortieManque;
  }
  return ql::outils::ErreurUsage("unknown step");
}
