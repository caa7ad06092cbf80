// The controller's web console in headless Chromium against the program as
// built: the users are created over SOAP with python3-zeep as an
// administrator would, then the browser script
// tests/fixtures/bout-en-bout/console_web.mjs loads the console from the
// program, logs in as that administrator, reads the list of users and, once
// this test has seen its session accepted, logs out; the same session is
// then refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_ConsoleWeb {
namespace {

using nlohmann::json;
using TUtilisateur = test::TProgrammeBoutEnBoutDeTest::TUtilisateurBoutEnBout;

// The users the administrator creates.
const std::vector<TUtilisateur> kUtilisateurs = {
    {"h.zola", "Zola", "Hélène"}, {"a.martin", "Martin", "Aurélien"}, {"c.ebert", "Ébert", "Cécile"}};

// The browser script, its dialogue one JSON object a line each way. Each
// of its waits is bounded (60 s): a step that fails ends it.
class TConsoleChromium {
 public:
  explicit TConsoleChromium(const std::string& AUrlConsole)
      : FNode("/usr/bin/node",
              {"node", (DossierFixtures() / "bout-en-bout" / "console_web.mjs").string(), AUrlConsole}, true) {}

  void Envoyer(const json& ADemande) { EXPECT_TRUE(FNode.EcrireEntree(ADemande.dump() + "\n")); }
  // The next step the script reports; a failure or the end of its output
  // comes back as {"etape": "echec"}.
  json Etape() {
    while (const std::optional<std::string> ligne = FNode.LireLigne()) {
      json etape = test::LireJsonSansExceptions(*ligne);
      if (etape.is_object() && etape.contains("etape")) return etape;
      FAutres += *ligne + "\n";
    }
    return {{"etape", "echec"}, {"message", "the script ended: " + FAutres}};
  }
  int Attendre() { return FNode.Attendre(); }

 private:
  platform::TProcessusEnfant FNode;
  std::string FAutres;
};

// The suite's cases share one program put into service by the first: the
// supervisor's refused login changes nothing the administrator's case reads,
// and the administrator's case, last, stops the program itself with its page
// still open.
class ConsoleWeb : public test::TProgrammeBoutEnBoutDeTest {
 protected:
  static void SetUpTestSuite() {
    PartagerProgrammeDansLaSuite();
    FAdminDeSuite = {};
  }
  static void TearDownTestSuite() { FinirProgrammeDeLaSuite(); }

  // Starts the controller (FProgramme), its products' port on the
  // loopback announcing nothing, and puts it into service under its first
  // super administrator FAdmin; a later case of the suite finds them. Each
  // failed step is fatal; playwright-core missing is one.
  void DemarrerEnService() {
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(std::filesystem::exists(DossierFixtures().parent_path().parent_path() / "node_modules" /
                                        "playwright-core"))
        << "playwright-core is missing: run \"npm ci\" at the source root";
    if ((FProgramme = ProgrammeDeLaSuite()) != nullptr) {
      FAdmin = FAdminDeSuite;
      return;
    }
    uint16_t portProduits = test::PortLibreDeTest();
    while (portProduits == FPort) portProduits = test::PortLibreDeTest();
    EcrireParametresServeurTcp(portProduits);
    ASSERT_FALSE(HasFatalFailure());
    std::string pret;
    FProgrammePropre = Demarrer(pret);
    FProgramme = FProgrammePropre.get();
    ASSERT_EQ(pret, LignePretAttendue());
    ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(FAdmin));
    FAdminDeSuite = FAdmin;
    if (!FSuite) return;
    GarderPourLaSuite(std::move(FProgrammePropre));
    FProgramme = ProgrammeDeLaSuite();
  }
  // The program, from now on this case's alone: its stop is the case's.
  platform::TProcessusEnfant& Reprendre() {
    if (!FProgrammePropre && FSuite && FSuite->Programme) FProgrammePropre = std::move(FSuite->Programme);
    return *FProgrammePropre;
  }

  platform::TProcessusEnfant* FProgramme = nullptr;
  std::unique_ptr<platform::TProcessusEnfant> FProgrammePropre;
  TAdministrateurBoutEnBout FAdmin;
  static inline TAdministrateurBoutEnBout FAdminDeSuite;
};

// The supervisor "SPR" the base makes for itself has no password: the web
// console's form sent with it and an empty password shows the wrong
// password's alert, and the page gets no session and no list.
TEST_F(ConsoleWeb, TheSupervisorIsRefusedWithAnEmptyPassword) {
  ASSERT_NO_FATAL_FAILURE(DemarrerEnService());

  TConsoleChromium console(Url("/"));
  console.Envoyer({{"login", "SPR"}, {"motDePasse", ""}});
  const json page = console.Etape();
  ASSERT_EQ(page.value("etape", ""), "page") << page.dump();
  const json liste = console.Etape();
  ASSERT_EQ(liste.value("etape", ""), "liste") << liste.dump();
  EXPECT_TRUE(liste.value("alerte", "").starts_with("Les données renseignées n'ont pas permis de vous identifier."))
      << liste.dump();
  EXPECT_EQ(liste["lignes"], json::array());
  EXPECT_EQ(liste["session"], "");
  console.Envoyer({{"fermer", true}});
  const json fin = console.Etape();
  ASSERT_EQ(fin.value("etape", ""), "fin") << fin.dump();
  EXPECT_EQ(fin["erreurs"], json::array());
  EXPECT_EQ(console.Attendre(), 0);
}

TEST_F(ConsoleWeb, TheAdministratorLogsInListsTheUsersAndLogsOutClosingItsSession) {
  ASSERT_NO_FATAL_FAILURE(DemarrerEnService());

  // The administrator's access to the web console, then the users, under
  // its session.
  test::TClientZeepControleurDeTest zeep(UrlWsdl("GestionUtilisateurs"));
  ASSERT_NO_FATAL_FAILURE(AutoriserConsoleParZeep(zeep, FAdmin.IdSession, FAdmin.Ident));
  ASSERT_NO_FATAL_FAILURE(CreerUtilisateursParZeep(zeep, FAdmin.IdSession, kUtilisateurs));

  TConsoleChromium console(Url("/"));
  console.Envoyer({{"login", FAdmin.Login}, {"motDePasse", FAdmin.MotDePasse}});
  const json page = console.Etape();
  ASSERT_EQ(page.value("etape", ""), "page") << page.dump();
  EXPECT_EQ(page["statut"], 200);

  const json liste = console.Etape();
  ASSERT_EQ(liste.value("etape", ""), "liste") << liste.dump();
  EXPECT_EQ(liste["alerte"], "");
  // Every user the administrator made and the administrator itself, in the
  // console's name order (accents folded).
  std::vector<TUtilisateur> lus;
  for (const json& ligne : liste["lignes"]) {
    ASSERT_GE(ligne.size(), 3u) << ligne.dump();
    lus.push_back({ligne[0].get<std::string>(), ligne[1].get<std::string>(), ligne[2].get<std::string>()});
  }
  std::vector<TUtilisateur> attendus = {kUtilisateurs[2], kUtilisateurs[1], kUtilisateurs[0]};
  attendus.insert(attendus.begin(), {FAdmin.Login, FAdmin.Nom, FAdmin.Prenom});
  std::vector<TUtilisateur> crees;
  std::copy_if(lus.begin(), lus.end(), std::back_inserter(crees), [&](const TUtilisateur& lu) {
    return std::find(attendus.begin(), attendus.end(), lu) != attendus.end();
  });
  EXPECT_EQ(crees, attendus) << ::testing::PrintToString(lus);

  // The credentials went obfuscated (their hexadecimal forms are checked
  // against the files the program wrote below).
  const std::vector<std::string> envoyes = liste.value("identifiantsEnvoyes", std::vector<std::string>{});
  EXPECT_EQ(envoyes.size(), 2u) << liste.dump();

  // The page's session carries the port's calls until the console logs out.
  const std::string session = liste.value("session", "");
  ASSERT_FALSE(session.empty()) << liste.dump();
  EXPECT_EQ(session.find(' '), std::string::npos) << "more than one session: " << session;
  EXPECT_NE(session, FAdmin.IdSession);
  const json avant = zeep.Appeler("GetListeUtilisateurs", {}, session);
  EXPECT_TRUE(avant.contains("retour")) << avant.dump();

  console.Envoyer({{"deconnecter", true}});
  const json deconnecte = console.Etape();
  ASSERT_EQ(deconnecte.value("etape", ""), "deconnecte") << deconnecte.dump();
  EXPECT_EQ(deconnecte["statut"], 200);
  EXPECT_EQ(deconnecte["formulaire"], true);
  const json apres = zeep.Appeler("GetListeUtilisateurs", {}, session);
  EXPECT_EQ(apres.value("faute", ""), kNonAuthentifie) << apres.dump();
  // The administrator's own session is untouched by the console's logout.
  const json autre = zeep.Appeler("GetListeUtilisateurs", {}, FAdmin.IdSession);
  EXPECT_TRUE(autre.contains("retour")) << autre.dump();

  // SIGTERM while the page is still open in the browser, its connections
  // kept: the program stops all the same, and the page has seen no error.
  {
    platform::TProcessusEnfant& programme = Reprendre();
    const test::TGardeDelai garde(programme.Identifiant());
    EXPECT_EQ(Arreter(programme), 0);
    EXPECT_FALSE(garde.Declenche());
  }
  console.Envoyer({{"fermer", true}});
  const json fin = console.Etape();
  ASSERT_EQ(fin.value("etape", ""), "fin") << fin.dump();
  EXPECT_EQ(fin["erreurs"], json::array());
  EXPECT_EQ(fin["echecs"], json::array());
  EXPECT_EQ(console.Attendre(), 0);

  // No file under its data root (journals, traces, settings) holds the
  // password, clear or in the reversible form the page sent, nor the
  // session the page held.
  std::vector<std::string> secrets = {FAdmin.MotDePasse, session};
  secrets.insert(secrets.end(), envoyes.begin(), envoyes.end());
  for (const auto& entree : std::filesystem::recursive_directory_iterator(FRacineDonnees)) {
    if (!entree.is_regular_file()) continue;
    const std::string contenu = test::LireFichier(entree.path());
    for (const std::string& secret : secrets)
      EXPECT_EQ(contenu.find(secret), std::string::npos) << secret << " in " << entree.path();
  }
}

}  // namespace
}  // namespace ql::test_ConsoleWeb
