// The build step that writes a web project's production form
// (tools/GenerateurDeclarationProduction.cpp), run as a child process on the
// fixture project tests/fixtures/web/production/projet (two spaces, modules,
// a library under "nomini", a script outside the module system, a style
// sheet, an image, a virtual file, a development-only script and two faults
// the trees report). The build also runs it on that project
// (tests/web/CMakeLists.txt), into genere/ beside this program, and embeds
// what it writes among this program's resources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "framework/base/ListeChaines.h"
#include "platform/systeme/Processus.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/FixtureDoree.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "web/DeclarationProductionHttp.h"
#include "web/DeclarationProjetHttp.h"

namespace ql::test_GenerateurDeclarationProduction {
namespace {

namespace fs = std::filesystem;

constexpr char kInstance[] = "EssaiProduction";
constexpr char kNomDeclaration[] = "declarationProjets_EssaiProduction.json";

// build/<configuration>/tests/web, where this program is.
fs::path DossierProgramme() { return fs::path(platform::CheminExecutable()).parent_path(); }

fs::path DossierProjet() { return fs::canonical(DossierFixtures() / "web" / "production" / "projet"); }

struct TExecution {
  int Statut = -1;
  std::string Sortie;  // standard output and error
};

TExecution Executer(const std::string& AProgramme, const std::vector<std::string>& AArguments) {
  platform::TProcessusEnfant enfant(AProgramme, AArguments, true);
  TExecution execution;
  while (const std::optional<std::string> ligne = enfant.LireLigne()) execution.Sortie += *ligne + "\n";
  execution.Statut = enfant.Attendre();
  return execution;
}

// The step on the project AProjet, writing into ASortie (and its depfile
// when given).
TExecution Generer(const fs::path& AProjet, const fs::path& ASortie, const fs::path& ADepfile = {},
                   const std::string& ADeclaration = "Declaration/main.xml") {
  // build/<configuration>/tools/, from build/<configuration>/tests/web/.
  const std::string generateur =
      (DossierProgramme().parent_path().parent_path() / "tools" / "generateur_declaration_production").string();
  std::vector<std::string> arguments = {generateur, AProjet.string(), ADeclaration, kInstance,
                                        ASortie.string()};
  if (!ADepfile.empty()) arguments.push_back(ADepfile.string());
  return Executer(generateur, arguments);
}

std::vector<uint8_t> Octets(const fs::path& AChemin) {
  const std::string contenu = test::ContenuFichier(AChemin);
  return {contenu.begin(), contenu.end()};
}

// Every file under ADossier by its relative path, with its bytes.
std::map<std::string, std::string> Arborescence(const fs::path& ADossier) {
  std::map<std::string, std::string> fichiers;
  for (const fs::directory_entry& entree : fs::recursive_directory_iterator(ADossier))
    if (entree.is_regular_file())
      fichiers[fs::relative(entree.path(), ADossier).string()] = test::ContenuFichier(entree.path());
  return fichiers;
}

// One run shared by the suite: the project is read-only, the output its own.
class GenerateurDeclarationProduction : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FTemporaire = std::make_unique<TDossierTemporaireTest>();
    FExecution = Generer(DossierProjet(), Sortie(), Depfile());
  }
  static void TearDownTestSuite() { FTemporaire.reset(); }

  static fs::path Sortie() { return FTemporaire->Chemin() / "genere"; }
  static fs::path Depfile() { return FTemporaire->Chemin() / "etape.d"; }
  static fs::path Declaration() { return Sortie() / kNomDeclaration; }

  void SetUp() override { ASSERT_EQ(FExecution.Statut, 0) << FExecution.Sortie; }

  // The manifest's lines, name to file (relative to the output folder).
  static std::map<std::string, std::string> Manifeste() {
    std::map<std::string, std::string> entrees;
    std::istringstream lignes(test::ContenuFichier(Sortie() / (std::string("ressources_") + kInstance + ".tsv")));
    for (std::string ligne; std::getline(lignes, ligne);) {
      if (ligne.empty() || ligne.front() == '#') continue;
      const size_t tabulation = ligne.find('\t');
      entrees[ligne.substr(0, tabulation)] = ligne.substr(tabulation + 1);
    }
    return entrees;
  }

  static TDeclarationProductionHttp LireDeclaration() {
    TStringList messages;
    TDeclarationProductionHttp declaration = LireDeclarationProductionHttp(Octets(Declaration()), u"essai", messages);
    EXPECT_EQ(messages.Count(), 0);
    return declaration;
  }

  static inline std::unique_ptr<TDossierTemporaireTest> FTemporaire;
  static inline TExecution FExecution;
};

TEST_F(GenerateurDeclarationProduction, WritesTheGoldenDeclarationThatPythonParses) {
  test::ComparerFixtureDoree(fs::path("web") / "production" / kNomDeclaration, Octets(Declaration()));
  const TExecution json = Executer("/usr/bin/python3", {"python3", "-m", "json.tool", Declaration().string()});
  EXPECT_EQ(json.Statut, 0) << json.Sortie;
  // The trees' faults are warnings: in the declaration and printed, the step
  // still succeeding.
  EXPECT_NE(FExecution.Sortie.find("warning: Fichier non trouvé : inexistant [tablette.js]"), std::string::npos)
      << FExecution.Sortie;
  EXPECT_NE(FExecution.Sortie.find("warning: bureau.js a un require de mauvais niveau : page"), std::string::npos)
      << FExecution.Sortie;
}

TEST_F(GenerateurDeclarationProduction, EveryFileIsEmbeddedUnderItsResourceNameWithZlibsChecksum) {
  // Python's zlib.crc32 of each file the manifest names, by resource name.
  const TExecution python =
      Executer("/usr/bin/python3", {"python3", (DossierFixtures() / "crc_manifeste_ressources.py").string(),
                                (Sortie() / (std::string("ressources_") + kInstance + ".tsv")).string()});
  ASSERT_EQ(python.Statut, 0) << python.Sortie;
  std::map<std::string, uint32_t> crcs;
  std::istringstream lignes(python.Sortie);
  for (std::string ligne; std::getline(lignes, ligne);)
    crcs[ligne.substr(0, ligne.find('\t'))] = static_cast<uint32_t>(std::stoul(ligne.substr(ligne.find('\t') + 1)));

  const TDeclarationProductionHttp declaration = LireDeclaration();
  ASSERT_FALSE(declaration.Requires.empty());
  ASSERT_FALSE(declaration.Ressources.empty());
  std::set<std::string> nommes = {"WEB_DECLARATIONPROJETS_ESSAIPRODUCTION_JSON"};
  for (const auto* liste : {&declaration.Requires, &declaration.Ressources})
    for (const TypeFichierDeclarationProduction& fichier : *liste) {
      const std::string nom = StringVersUtf8(TDeclarationProjetHttp::GetNomRC(fichier.Nom, kInstanceRessourcesWeb));
      nommes.insert(nom);
      ASSERT_TRUE(crcs.contains(nom)) << StringVersUtf8(fichier.Nom) << " is not embedded as " << nom;
      EXPECT_EQ(fichier.Crc, crcs[nom]) << StringVersUtf8(fichier.Nom);
    }
  // Nothing else is embedded.
  std::set<std::string> embarques;
  for (const auto& [nom, crc] : crcs) embarques.insert(nom);
  EXPECT_EQ(embarques, nommes);
}

TEST_F(GenerateurDeclarationProduction, ServesModulesWrappedAndEveryOtherFileAsWritten) {
  const std::map<std::string, std::string> manifeste = Manifeste();
  const struct {
    const char16_t* Nom;  // in the declaration
    const char* Source;   // in the project
    bool Module;
  } cas[] = {
      {u"bureau.js", "src1/bureau.js", true},
      {u"commun\\outils.js", "src1/commun/outils.js", true},
      {u"graphe+lib.js", "src1/graphe+lib.js", true},
      {u"jquery-3.min.js", "src1/nomini/jquery-3.min.js", false},  // under "nomini"
      {u"ancien.js", "src1/ancien.js", false},                     // marked outside the modules
      {u"css\\bureau.css", "src1/css/bureau.css", false},
      {u"images\\logo.png", "src1/images/logo.png", false},
  };
  for (const auto& c : cas) {
    const std::string nom = StringVersUtf8(TDeclarationProjetHttp::GetNomRC(c.Nom, kInstanceRessourcesWeb));
    ASSERT_TRUE(manifeste.contains(nom)) << nom;
    const std::string source = test::ContenuFichier(DossierProjet() / c.Source);
    std::string attendu = source;
    if (c.Module)
      attendu = "\xEF\xBB\xBF" + StringVersUtf8(TDeclarationProjetHttp::ConstruireChaineFichier(
                                     Utf8VersString(source), c.Nom, false, true));
    EXPECT_EQ(test::ContenuFichier(Sortie() / manifeste.at(nom)), attendu) << nom;
  }
  // The virtual file is generated when the program runs, a development-only
  // script never served.
  for (const char16_t* absent : {u"traductions.js", u"diagnostic.js"})
    EXPECT_FALSE(manifeste.contains(StringVersUtf8(TDeclarationProjetHttp::GetNomRC(absent, kInstanceRessourcesWeb))));
}

TEST_F(GenerateurDeclarationProduction, TwoRunsGiveTheSameBytes) {
  TDossierTemporaireTest autre;
  const TExecution seconde = Generer(DossierProjet(), autre.Chemin() / "genere", autre.Chemin() / "etape.d");
  ASSERT_EQ(seconde.Statut, 0) << seconde.Sortie;
  EXPECT_EQ(Arborescence(autre.Chemin() / "genere"), Arborescence(Sortie()));
  // A second run into the same folder changes nothing either.
  const std::map<std::string, std::string> avant = Arborescence(Sortie());
  ASSERT_EQ(Generer(DossierProjet(), Sortie(), Depfile()).Statut, 0);
  EXPECT_EQ(Arborescence(Sortie()), avant);
}

TEST_F(GenerateurDeclarationProduction, TheDepfileNamesTheDeclarationAndEveryScannedFile) {
  std::string texte = test::ContenuFichier(Depfile());
  // One path a token once the line continuations are joined.
  for (size_t p = texte.find("\\\n"); p != std::string::npos; p = texte.find("\\\n")) texte.replace(p, 2, " ");
  std::istringstream jetons(texte);
  std::string cible;
  jetons >> cible;
  EXPECT_EQ(cible, Declaration().lexically_normal().string() + ":");
  std::set<std::string> dependances;
  for (std::string jeton; jetons >> jeton;) dependances.insert(jeton);

  for (const fs::directory_entry& entree : fs::recursive_directory_iterator(DossierProjet())) {
    const std::string chemin = entree.path().lexically_normal().string();
    if (entree.is_regular_file() || chemin.find("/src") != std::string::npos) {
      EXPECT_TRUE(dependances.contains(chemin)) << chemin;
    }
  }
}

TEST_F(GenerateurDeclarationProduction, TheManifestEmbedsAsTheProgramsResourceTable) {
  const fs::path source = FTemporaire->Chemin() / "Ressources.cpp";
  const TExecution cmake = Executer(
      "/usr/bin/env",
      {"env", "cmake", "-D", "MANIFESTE=" + (Sortie() / (std::string("ressources_") + kInstance + ".tsv")).string(),
       "-D", "SORTIE=" + source.string(), "-D", "TABLE=essai", "-P",
       (DossierFixtures().parent_path().parent_path() / "cmake" / "QlRessourcesProgramme.cmake").string()});
  ASSERT_EQ(cmake.Statut, 0) << cmake.Sortie;
  const std::string genere = test::ContenuFichier(source);
  for (const char* nom : {"\"WEB_DECLARATIONPROJETS_ESSAIPRODUCTION_JSON\"", "\"WEB_BUREAU_JS\"",
                          "\"WEB_GRAPHE_PLUS_LIB_JS\"", "\"WEB_JQUERY_MOINS_3_MIN_JS\"", "\"WEB_IMAGES_LOGO_PNG\""})
    EXPECT_NE(genere.find(nom), std::string::npos) << nom;
}

TEST_F(GenerateurDeclarationProduction, TheBuildRunsTheStepOnTheFixtureProject) {
  EXPECT_EQ(Octets(DossierProgramme() / "genere" / kNomDeclaration), Octets(Declaration()));
}

// The build embeds the fixture's production form into this program: read
// back as the production project reads it, by the resource names of the
// files, every checksum holds.
TEST(GenerateurDeclarationProductionEmbarquee, TheEmbeddedDeclarationAndItsFilesReadBackWhole) {
  std::span<const uint8_t> octets;
  ASSERT_TRUE(TDeclarationProjetHttp::TryGetRessource(u"declarationProjets_EssaiProduction.json",
                                                      kInstanceRessourcesWeb, octets));
  TStringList messages;
  const TDeclarationProductionHttp declaration = LireDeclarationProductionHttp(octets, u"essai", messages);
  EXPECT_EQ(messages.Count(), 0);
  ASSERT_EQ(declaration.Espaces.size(), 2u);
  for (const auto* liste : {&declaration.Requires, &declaration.Ressources})
    for (const TypeFichierDeclarationProduction& fichier : *liste) {
      std::span<const uint8_t> contenu;
      ASSERT_TRUE(TDeclarationProjetHttp::TryGetRessource(fichier.Nom, kInstanceRessourcesWeb, contenu))
          << StringVersUtf8(fichier.Nom);
      EXPECT_EQ(CrcFichierDeclarationHttp(contenu), fichier.Crc) << StringVersUtf8(fichier.Nom);
    }
}

TEST(GenerateurDeclarationProductionEchec, AMissingDeclarationFailsWithItsName) {
  TDossierTemporaireTest sortie;
  const TExecution execution = Generer(DossierProjet(), sortie.Chemin(), {}, "Declaration/absente.xml");
  EXPECT_EQ(execution.Statut, 1);
  EXPECT_NE(execution.Sortie.find("no development declaration Declaration/absente.xml"), std::string::npos)
      << execution.Sortie;
  EXPECT_FALSE(fs::exists(sortie.Chemin() / kNomDeclaration));
}

// Files the resource table cannot tell apart, or cannot name: serving one in
// place of the other, or dropping one, would be wrong, so the step fails.
TEST(GenerateurDeclarationProductionEchec, FilesThatCannotBeEmbeddedApartFailTheStep) {
  const struct {
    std::vector<const char*> Fichiers;  // under the source folder "src"
    const char* Requires;               // the space's initial requires
    const char* Message;
  } cas[] = {
      {{"x.b.js", "x/b.js"},
       "<r>x.b.js</r><r>x\\b.js</r>",
       "the files x.b.js and x\\b.js get one resource name, WEB_X_B_JS"},
      {{"mon script.js"}, "<r>mon script.js</r>", "the file mon script.js gets the resource name WEB_MON SCRIPT_JS"},
  };
  for (const auto& c : cas) {
    TDossierTemporaireTest projet;
    for (const char* fichier : c.Fichiers) {
      fs::create_directories((projet.Chemin() / "src" / fichier).parent_path());
      std::ofstream(projet.Chemin() / "src" / fichier) << "module.exports = '" << fichier << "';\n";
    }
    std::ofstream(projet.Chemin() / "main.xml") << "<declarations><chemin>src</chemin><espace nom=\"e\">"
                                                << c.Requires << "</espace></declarations>";
    const TExecution execution = Generer(projet.Chemin(), projet.Chemin() / "genere", {}, "main.xml");
    EXPECT_EQ(execution.Statut, 1) << c.Message;
    EXPECT_NE(execution.Sortie.find(c.Message), std::string::npos) << execution.Sortie;
    EXPECT_FALSE(fs::exists(projet.Chemin() / "genere" / kNomDeclaration)) << c.Message;
  }
}

}  // namespace
}  // namespace ql::test_GenerateurDeclarationProduction
