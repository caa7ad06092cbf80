// Test helpers of the translations script: an application information, the
// same registered as the process's for the life of an object (the update
// messages read the process's), a root block whose own keys a function
// writes, the key lines of a script in order, a test language module, the
// key lists of tests/fixtures/web/traductions/ and the script's run by node
// with the browser's adder (tests/fixtures/executer_traductions.js).
//
//   TInformationApplicationEnregistree information;
//   TCacheTraductionHttp cache([&] {
//     return std::make_unique<TBlocRacineDeTest>(information.Information, [](TBlocRacineDeTest& ABloc) {
//       ABloc.AjouterTraduction(u"cle", u"valeur");
//     });
//   });
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/application/DictionnaireTraductions.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/ValeurJson.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/texte/CatalogueMO.h"
#include "framework/texte/Chaine.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/CatalogueMsgfmt.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/JsonDeTest.h"
#include "web/traductions/TraductionHttp.h"

namespace ql::test {

inline IPtr<IInformationApplication> InformationTraductionsDeTest() {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({3, 2, 0, 17}), win64,
                                        FRANCE, seAucune);
}

class TInformationApplicationEnregistree {
 public:
  TInformationApplicationEnregistree() {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(IInformationApplication::IID,
                                                                                 Information);
  }
  ~TInformationApplicationEnregistree() {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IInformationApplication::IID);
  }
  TInformationApplicationEnregistree(const TInformationApplicationEnregistree&) = delete;
  TInformationApplicationEnregistree& operator=(const TInformationApplicationEnregistree&) = delete;

  const IPtr<IInformationApplication> Information = InformationTraductionsDeTest();
};

class TBlocRacineDeTest final : public TBlocTraductionRacineHttp {
 public:
  using TCles = std::function<void(TBlocRacineDeTest&)>;
  TBlocRacineDeTest(IPtr<IInformationApplication> AInformation, TCles ACles = nullptr)
      : TBlocTraductionRacineHttp(std::move(AInformation)), FCles(std::move(ACles)) {}

  using TBlocTraductionHttp::AjouterBloc;
  using TBlocTraductionHttp::AjouterTraduction;
  using TBlocTraductionHttp::AjouterTraductionRessourceHtml;
  using TBlocTraductionHttp::AjouterTraductionTableau;
  const String& NomEspace() const { return FNomEspace; }
  uint8_t Espace() const { return FEspace; }

 protected:
  void ConstruireTraductions() override {
    if (FCles) FCles(*this);
  }

 private:
  TCles FCles;
};

// The script's key lines (those that start with a("), each with its key, in
// order; a key written several times comes as often.
inline std::vector<std::pair<String, String>> LignesTraductions(StringView AScript) {
  std::vector<std::pair<String, String>> lignes;
  constexpr StringView kDebut = u"a(\"";
  for (size_t debut = 0; debut < AScript.size();) {
    size_t fin = AScript.find(u"\r\n", debut);
    if (fin == StringView::npos) fin = AScript.size();
    const StringView ligne = AScript.substr(debut, fin - debut);
    if (ligne.starts_with(kDebut)) {
      const size_t guillemet = ligne.find(u'"', kDebut.size());
      lignes.emplace_back(ligne.substr(kDebut.size(), guillemet == StringView::npos ? 0 : guillemet - kDebut.size()),
                          ligne);
    }
    debut = fin + 2;
  }
  return lignes;
}

// The keys of those lines, in order.
inline std::vector<String> ClesLignesTraductions(StringView AScript) {
  std::vector<String> cles;
  for (auto& [cle, ligne] : LignesTraductions(AScript)) cles.push_back(std::move(cle));
  return cles;
}

// Compiles the PO text APo in ADossier and attaches it as a language module
// (the test detaches it with DetacherCataloguesTraductions); false when
// msgfmt fails.
[[nodiscard]] inline bool AttacherLangueDeTest(const std::filesystem::path& ADossier, std::string_view APo) {
  const std::filesystem::path catalogue = CompilerCatalogueMsgfmt(ADossier, "langue", APo);
  if (catalogue.empty()) return false;
  AttacherCatalogueTraductions(std::make_shared<const TCatalogueMO>(Utf8VersString(catalogue.string())));
  return true;
}

// A section of a key list: its name, the script files of which one must be on
// the page ("*" in the file: none, the section is always written) and its keys.
struct TSectionClesTraductions {
  String Nom;
  std::vector<String> Fichiers;
  std::vector<String> Cles;

  bool Toujours() const { return Fichiers.empty(); }
  // Written for a page whose lower-cased script names are AFichiers.
  bool EcriteAvec(const TListeFichiersTraduction& AFichiers) const {
    if (Toujours()) return true;
    for (const String& fichier : Fichiers)
      if (AFichiers.Contains(EnMinuscules(fichier))) return true;
    return false;
  }
};

// The sections of a key list of tests/fixtures/web/traductions/: "#" lines
// are comments, "[name] file..." starts a section ("*" for always), every
// other non-empty line is a key.
inline std::vector<TSectionClesTraductions> LireClesTraductions(const std::string& ANomFichier) {
  std::vector<TSectionClesTraductions> sections;
  std::ifstream flux(DossierFixtures() / "web" / "traductions" / ANomFichier);
  for (std::string ligne; std::getline(flux, ligne);) {
    if (ligne.empty() || ligne.starts_with('#')) continue;
    if (!ligne.starts_with('[')) {
      if (!sections.empty()) sections.back().Cles.push_back(Utf8VersString(ligne));
      continue;
    }
    TSectionClesTraductions& section = sections.emplace_back();
    const size_t crochet = ligne.find(']');
    section.Nom = Utf8VersString(ligne.substr(1, crochet - 1));
    std::istringstream fichiers(ligne.substr(crochet + 1));
    for (std::string fichier; fichiers >> fichier;)
      if (fichier != "*") section.Fichiers.push_back(Utf8VersString(fichier));
  }
  return sections;
}

// The keys the sections write, in order, for a page whose scripts are AFichiers.
inline std::vector<String> ClesAttendues(const std::vector<TSectionClesTraductions>& ASections,
                                         const TListeFichiersTraduction& AFichiers) {
  std::vector<String> cles;
  for (const TSectionClesTraductions& section : ASections)
    if (section.EcriteAvec(AFichiers)) cles.insert(cles.end(), section.Cles.begin(), section.Cles.end());
  return cles;
}

// The object that node builds from the script with the browser's adder, the
// script written (with its byte-order mark, as served) into ADossier;
// discarded JSON when node fails or prints something else.
inline nlohmann::json ExecuterTraductions(const std::filesystem::path& ADossier, const String& AScript,
                                          std::string* ASortie = nullptr) {
  const std::filesystem::path chemin = ADossier / "traductions.js";
  std::ofstream(chemin, std::ios::binary) << "\xEF\xBB\xBF" << StringVersUtf8(AScript);
  platform::TProcessusEnfant node(
      "/usr/bin/env", {"env", "node", (DossierFixtures() / "executer_traductions.js").string(), chemin.string()}, true);
  std::string sortie;
  while (std::optional<std::string> ligne = node.LireLigne()) sortie += *ligne + "\n";
  const int code = node.Attendre();
  if (ASortie) *ASortie = sortie;
  if (code != 0) return nlohmann::json::value_t::discarded;
  return test::LireJsonSansExceptions(sortie);
}

}  // namespace ql::test
