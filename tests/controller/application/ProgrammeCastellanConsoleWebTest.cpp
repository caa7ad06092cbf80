// The controller's own web console served by the real program: `castellan
// -console` on a data root of its own, its administration server switched on
// in its settings on a free port of 127.0.0.1 reserved for this user. curl
// reads the console page and the files it names; the role
// DISABLED_ServeurPourNavigateur serves the same program to the browser
// tests (tests/navigateur/console_controleur.test.mjs), in debug mode when
// its environment says "QL_CONSOLE_DEBUG=1".
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "framework/application/DossiersApplication.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/options/OptionsWrapperLibrairies.h"
#include "framework/options/OptionsWrapperRTTI.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/RegexDeTest.h"
#include "tests/controller/application/ProgrammeCastellanDeTest.h"
#include "tests/controller/http/PortOccupeDeTest.h"

namespace ql::test_ProgrammeCastellanConsoleWeb {
namespace {

constexpr char kRacineConsole[] = "/kx/administration/controleur";

class ProgrammeCastellanConsoleWeb : public test::TProgrammeCastellanDeTest {
 protected:
  void SetUp() override {
    FPort = test::PortLibreDeTest();
    std::filesystem::path dossierDonnees;
    PreparerAdministrationHttp(FRacineDonnees, FPort, Url("/"), dossierDonnees);
  }

  // Debug mode read from the options files: the library option `debug`, the
  // web files read from their development project rather than the
  // program's resources, refreshed on each page and compiled at the start.
  // They go to the internal folder under the data root the program is
  // given, which the folders' override variable names here.
  void EcrireOptionsDebug() {
    const TVariableEnvironnementTemporaire racine{kVariableSurchargeRepertoires, FRacineDonnees.c_str()};
    TSimulationRepertoireOptions repertoire(DossierInterneApplication(Utf8VersString(FCastellan)));
    TypeOptionsLibrairies librairies = kOptionsLibrairiesDefaut;
    librairies.debug = true;
    TOptionsWrapperRTTI<TypeOptionsLibrairies> ecrivainLibrairies(librairies, kOptionsLibrairiesDefaut);
    ecrivainLibrairies.Reinitialiser();
    ecrivainLibrairies.EcrireFichier();
    TypeOptionsCommunProduitsFichiersInternet internet = kOptionsCommunProduitsFichiersInternetDefaut;
    internet.ActiverLectureRessource = false;
    internet.ActualisationProjetSurRechargement = true;
    internet.CompilationTSDemarrage = true;
    TOptionsWrapperRTTI<TypeOptionsCommunProduitsFichiersInternet> ecrivainInternet(
        internet, kOptionsCommunProduitsFichiersInternetDefaut);
    ecrivainInternet.Reinitialiser();
    ecrivainInternet.EcrireFichier();
  }

  std::string Url(const std::string& AChemin) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + kRacineConsole + AChemin;
  }

  // The status and body curl received (no proxy).
  std::pair<int, std::string> Demander(const std::string& AUrl) {
    const std::filesystem::path corps = FHome.Chemin() / "corps.bin";
    platform::TProcessusEnfant curl(
        "/usr/bin/curl", {"curl", "-s", "--noproxy", "*", "-o", corps.string(), "-w", "%{http_code}", AUrl}, true);
    std::string sortie;
    while (const std::optional<std::string> ligne = curl.LireLigne()) sortie += *ligne;
    static_cast<void>(curl.Attendre());
    std::ifstream lecture(corps, std::ios::binary);
    std::string contenu((std::istreambuf_iterator<char>(lecture)), std::istreambuf_iterator<char>());
    lecture.close();
    std::filesystem::remove(corps);
    return {std::atoi(sortie.c_str()), std::move(contenu)};
  }

  const std::filesystem::path FRacineDonnees = FHome.Chemin() / "donnees";
  uint16_t FPort = 0;
};

TEST_F(ProgrammeCastellanConsoleWeb, ThePageNamesTheConsolesGroupedFilesWhichTheProgramServes) {
  const auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacineDonnees.string()});
  AttendreRedemarrages(2);
  const auto [code, page] = Demander(Url("/index.html"));
  ASSERT_EQ(code, 200) << page;
  // The loader alone in the first group, the translations next, then the
  // modules wrapped for the loader.
  std::vector<std::string> scripts;
  const test::TRegexDeTest script(R"(<script src="(E_0_C_[0-9A-F]+_L_1036/[a-z_.]+\.js)\")");
  for (const std::vector<std::string>& groupes : script.Occurrences(page)) scripts.push_back(groupes[1]);
  ASSERT_EQ(scripts.size(), 3u) << page;
  EXPECT_TRUE(scripts[0].ends_with("/administrationcontroleur_ext.js")) << scripts[0];
  EXPECT_TRUE(scripts[1].ends_with("/traductions.js")) << scripts[1];
  EXPECT_TRUE(scripts[2].ends_with("/administrationcontroleur.js")) << scripts[2];
  const auto [codeChargeur, chargeur] = Demander(Url("/" + scripts[0]));
  EXPECT_EQ(codeChargeur, 200);
  // (after the byte-order mark the server writes)
  EXPECT_EQ(chargeur.find("/*[NO_MODULE]*/"), chargeur.starts_with("\xEF\xBB\xBF") ? 3u : 0u) << chargeur.substr(0, 200);
  // The texts of the login form and of the list, from the controller's
  // translations.
  const auto [codeTraductions, traductions] = Demander(Url("/" + scripts[1]));
  EXPECT_EQ(codeTraductions, 200);
  for (const char* texte : {"\"affectationProfils.IDConnexion\"", "\"connexion.SeConnecter\"",
                            "\"listeUtilisateurs.libelle.11\""})
    EXPECT_NE(traductions.find(texte), std::string::npos) << texte;
  const auto [codeModules, modules] = Demander(Url("/" + scripts[2]));
  EXPECT_EQ(codeModules, 200);
  for (const char* module : {"fn:'pageadministrationcontroleur.js'", "fn:'offuscation.js'",
                             "fn:'constantesoffuscation.js'", "fn:'objettraduction.js'", "fn:'outilssoap.js'"})
    EXPECT_NE(modules.find(module), std::string::npos) << module;
  const test::TRegexDeTest feuille(R"(href="(E_0_C_[0-9A-F]+_L_1036/administrationcontroleur/css/administrationcontroleur\.css)\")");
  const auto trouve = feuille.GroupesTrouves(page);
  ASSERT_TRUE(trouve) << page;
  EXPECT_EQ(Demander(Url("/" + (*trouve)[1])).first, 200);

  ASSERT_EQ(kill(castellan->Identifiant(), SIGTERM), 0);
  EXPECT_EQ(castellan->Attendre(), 0);
}

// The role of the browser tests: prints "@@<port>" once the program serves,
// serves until its standard input closes, then stops the program with
// SIGTERM and prints "@@fin <exit status>".
TEST_F(ProgrammeCastellanConsoleWeb, DISABLED_ServeurPourNavigateur) {
  if (const char* debug = std::getenv("QL_CONSOLE_DEBUG"); debug && std::string(debug) == "1") EcrireOptionsDebug();
  const auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacineDonnees.string()});
  AttendreRedemarrages(2);
  std::cout << "@@" << FPort << std::endl;
  std::string ligne;
  while (std::getline(std::cin, ligne)) {
  }
  ASSERT_EQ(kill(castellan->Identifiant(), SIGTERM), 0);
  const int code = castellan->Attendre();
  std::cout << "@@fin " << code << std::endl;
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace ql::test_ProgrammeCastellanConsoleWeb
