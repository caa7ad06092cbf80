// The console page "index.html" over the production form of the fixture
// project EssaiConsole (tests/fixtures/web/console/projet, embedded in this
// program): its exact text, its start object for each profile, what an
// HTML parser reads of it, and the page served by a managed server to curl.
// The role DISABLED_ServeurPourNavigateur serves the same page to the
// browser tests (tests/navigateur/).
#include "controller/web/TraitementRequeteAdministrationADistance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/systeme/Type_OptionsLibrairies.h"
#include "tests/commun/LectureHtml.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"
#include "web/ConteneurProjetsHttp.h"
#include "web/ProjetHttp.h"
#include "web/http/fichiers/TraitementRequeteFichierHttp.h"

namespace ql::test_TraitementRequeteAdministrationADistance {
namespace {

constexpr char16_t kProjetEssai[] = u"EssaiConsole";
constexpr char16_t kEspaceEssai[] = u"AdministrationControleur";

// The container holding the fixture project in production form.
void AjouterProjetEssai(TConteneurProjetsHttp& AConteneur) {
  AConteneur.AjouterProjet(kProjetEssai,
                           std::make_unique<TProjetHttpProd>(kProjetEssai, true, TFichiersVirtuelsProjetHttp{}), false);
}

// With both defaults and an empty profile the page's start object is {gestionUpload:true}; tests
// pass the flags when they vary them.
std::unique_ptr<TTraitementRequeteAdministrationADistance> PageEssai(TConteneurProjetsHttp& AConteneur,
                                                                    bool AAvecUpload = true,
                                                                    bool ASansDelegations = false) {
  return std::make_unique<TTraitementRequeteAdministrationADistance>(
      ChargerChaineRessource(TraitementRequeteAdministrationADistance_RS_TitreConsole), kEspaceEssai, kProjetEssai,
      AConteneur, AAvecUpload, ASansDelegations);
}

// The page of the fixture project outside debug mode, for a start object:
// its space's grouped stylesheet and its two script groups under their
// version texts.
String PageAttendue(StringView AObjetStart) {
  // The page is compared whole, down to spaces and CR LF. AObjetStart is inserted as given inside
  // the onload attribute, so callers pass it already escaped for script and for HTML.
  return u"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
         u"<!DOCTYPE html>\r\n"
         u"<html lang=\"fr\" xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
         u" <head>\r\n"
         u" <title>Console d'Administration du controleur</title>\r\n"
         u"<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\" />\r\n"
         u"<link rel=\"stylesheet\" type=\"text/css\" "
         u"href=\"E_0_C_85F68F50B3DD36DC015869DE7932CBD8A3A2940C89440984A9440A5E4A7A773E_L_1036/out/css/"
         u"administrationcontroleur.css\"/>\r\n"
         u"<script src=\"E_0_C_3A12DB418EBB2ECC76F438C31FD37230FDC442A2DCEE112000117546F84EDAFC_L_1036/"
         u"administrationcontroleur_ext.js\"></script>\r\n"
         u"<script src=\"E_0_C_250B90372D94BD6C86484673C4842F4B04FC24A5418C7E6CD7A975024B2E95E6_L_1036/"
         u"administrationcontroleur.js\"></script>\r\n"
         u" </head>\r\n"
         u" <body onload=\"Main(" +
         String(AObjetStart) +
         u");\" class=\"EspaceQuorlane\">\r\n"
         u"   <div id=\"bloquer\" class=\"BloquerInterface NePasImprimer\" style=\"display:none;\"><table "
         u"class=\"Table\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td></td></tr></table></div>\r\n"
         u"   <div id=\"div\" style=\"height : 100%;\"></div>\r\n"
         u" </body>\r\n"
         u"</html>\r\n";
}

// The bench's server, started, serving the fixture project's page (GET)
// and files (the default GET handler).
test::TServeurHttpGereDeTest& DemarrerServeurPageEssai(test::TBancServeurHttpGere& ABanc) {
  // Two callbacks are set on the configuration and run after this point, once the server uses it.
  // They have no common argument, so the container's address has to pass from one to the other.
  test::TConfigurationServeurHttpGereDeTest configuration = ABanc.Configuration();
  // A shared slot for that address, null until the projects are loaded. Each lambda holds a copy
  // of the shared pointer, which keeps the slot alive after this function has returned.
  auto conteneur = std::make_shared<TConteneurProjetsHttp*>(nullptr);
  configuration.ChargerProjets = [conteneur](TConteneurProjetsHttp& AConteneur) {
    AjouterProjetEssai(AConteneur);
    *conteneur = &AConteneur;
  };
  // This dereferences the slot, so it must run after ChargerProjets has filled it. The first star
  // reaches the slot and the second the container; the file handler takes the pointer itself.
  configuration.DeclarerTraitements = [conteneur](TAiguilleurHttp& AAiguilleur) {
    AAiguilleur.AjouterLienUrl(GRH_Get, TTraitementRequeteAdministrationADistance::kUrl, PageEssai(**conteneur));
    AAiguilleur.SetTraitementParDefaut(GRH_Get, std::make_unique<TTraitementRequeteFichierHttpPublie>(*conteneur));
  };
  // The configuration is moved from here, so any further setting has to be made above.
  test::TServeurHttpGereDeTest& serveur = ABanc.CreerServeur(std::move(configuration));
  serveur.Demarrer();
  return serveur;
}

class TraitementRequeteAdministrationADistance : public ::testing::Test {
 protected:
  // The debug option is shared with code outside the test, so its value is saved before it is
  // turned off. GoogleTest calls TearDown even when an assertion here fails, so the saved value is
  // put back in that case too.
  void SetUp() override {
    FDebug = OptionsLibrairies().debug;
    OptionsLibrairies().debug = false;
    AjouterProjetEssai(Conteneur);
    // Stops here if the project did not load, where the loading messages say why; the page
    // comparisons would only show a long difference.
    ASSERT_TRUE(Conteneur.GetErreursChargement().empty()) << StringVersUtf8(Conteneur.MessageErreursChargement(false));
  }
  void TearDown() override { OptionsLibrairies().debug = FDebug; }

  TConteneurProjetsHttp Conteneur;

 private:
  bool FDebug = false;
};

TEST_F(TraitementRequeteAdministrationADistance, ThePageOutsideDebugIsTheConsolePageStartingMainWithItsObject) {
  // An empty profile leaves profilConnexion out of the object; it is not written as an empty
  // string.
  EXPECT_EQ(PageEssai(Conteneur)->ComposerPage(u""), PageAttendue(u"{gestionUpload:true}"));
}

TEST_F(TraitementRequeteAdministrationADistance, TheStartObjectCarriesTheFlagsAndTheRawProfileEscapedOnce) {
  struct TCas {
    const char* Nom;
    bool AvecUpload;
    bool SansDelegations;
    const char16_t* Profil;
    const char16_t* Objet;
  };
  // The profile is a script string inside an HTML attribute, so two escapings meet: l'a gets a
  // backslash before its quote, and the less-than sign becomes &lt;. In the last row the profile's
  // own backslash is doubled and its quote gets another, three backslashes in all, so the string
  // does not end there. The upload flag is written in both states, the delegation flag only when
  // true.
  const TCas cas[] = {
      {"no profile", true, false, u"", u"{gestionUpload:true}"},
      {"no upload, delegations hidden", false, true, u"",
       u"{gestionUpload:false,desactiverDelegationsAuthentification:true}"},
      {"plain profile", true, false, u"Lycée 2", u"{gestionUpload:true,profilConnexion:'Lycée 2'}"},
      {"single quote", true, false, u"l'a", u"{gestionUpload:true,profilConnexion:'l\\'a'}"},
      {"markup and quotes", true, false, u"<a href=\"x\">&",
       u"{gestionUpload:true,profilConnexion:'&lt;a href=&#34;x&#34;&gt;&amp;'}"},
      {"escaped quote", true, false, u"\\';alert(1)//", u"{gestionUpload:true,profilConnexion:'\\\\\\';alert(1)//'}"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(PageEssai(Conteneur, c.AvecUpload, c.SansDelegations)->ComposerPage(c.Profil), PageAttendue(c.Objet));
  }
}

TEST_F(TraitementRequeteAdministrationADistance, InDebugModeTheObjectSaysSoAndTheHeadListsTheParameters) {
  // TearDown puts the saved value back, so this does not reach later tests.
  OptionsLibrairies().debug = true;
  const String page = PageEssai(Conteneur, true, true)->ComposerPage(u"p");
  // In debug mode modeOptimise comes first in the object; outside it the name does not appear at
  // all.
  EXPECT_NE(page.find(u" <body onload=\"Main({modeOptimise:true,gestionUpload:true,"
                      u"desactiverDelegationsAuthentification:true,profilConnexion:'p'});\""),
            String::npos)
      << StringVersUtf8(page);
  // The comment lists the parameters in the same order as the object and stands just before the
  // end of the head.
  EXPECT_NE(page.find(u"<!-- Commentaires debug : detail des parametres : \r\n"
                      u"modeOptimise : OptionsLib.debug\r\n"
                      u"gestionUpload : fonctionnalite upload inactive en version italienne SV\r\n"
                      u"desactiverDelegationsAuthentification : Desactivation des délégations d'authentification\r\n"
                      u"profilConnexion : aProfilConnexion\r\n"
                      u"-->\r\n"
                      u" </head>\r\n"),
            String::npos)
      << StringVersUtf8(page);
}

TEST_F(TraitementRequeteAdministrationADistance, AnHtmlParserReadsTheSameElementsAndTextsWhateverTheProfile) {
  // The elements and the texts but the white space between them.
  const auto lire = [](const String& APage) {
    std::vector<std::string> lignes = test::LectureHtml(StringVersUtf8(APage));
    // Drops a text entry made only of spaces and carriage returns. The search starts at 6, just
    // past the five letters of "TEXTE" and the tab.
    std::erase_if(lignes, [](const std::string& ALigne) {
      return ALigne.starts_with("TEXTE\t") && ALigne.find_first_not_of(" \r", 6) == std::string::npos;
    });
    return lignes;
  };
  // The profile lives in an attribute, so it must add neither an element nor a text to this list,
  // whatever it holds.
  const std::vector<std::string> attendu = {
      "ELEMENT\thtml",   "ELEMENT\thead", "ELEMENT\ttitle", "TEXTE\tConsole d'Administration du controleur",
      "ELEMENT\tmeta",   "ELEMENT\tlink", "ELEMENT\tscript", "ELEMENT\tscript",
      "ELEMENT\tbody",   "ELEMENT\tdiv",  "ELEMENT\ttable", "ELEMENT\ttr",
      "ELEMENT\ttd",     "ELEMENT\tdiv",
  };
  const auto page = PageEssai(Conteneur);
  EXPECT_EQ(lire(page->ComposerPage(u"")), attendu);
  // These profiles hold script tags, a closing quote, comment marks, an entity for a quote and a
  // line break. If any of their markup left the attribute, extra lines would show in the result.
  for (const char16_t* profil : {u"</script><script>x()</script>", u"\"><img src=x onerror=x()>",
                                 u"--><b>gras</b><!--", u"&#39;);x()//", u"a\r\nb"}) {
    EXPECT_EQ(lire(page->ComposerPage(profil)), attendu) << StringVersUtf8(profil);
  }
}

TEST_F(TraitementRequeteAdministrationADistance, AManagedServerServesThePageToGetOnly) {
  test::TBancServeurHttpGere banc;
  test::TServeurHttpGereDeTest& serveur = DemarrerServeurPageEssai(banc);
  ASSERT_TRUE(serveur.EstActif());

  // "l'a <b>" in the query, as a browser writes it.
  const test::TReponseCurl reponse =
      banc.Demander(banc.Url("/index.html?profil=l%27a+%3Cb%3E"), {"-H", "Accept-Encoding: identity"});
  EXPECT_EQ(reponse.Code, 200);
  // Searching backwards from position 0 is a starts-with test, so a charset may follow the type.
  EXPECT_EQ(reponse.Entete("content-type").rfind("text/html", 0), 0u) << reponse.Entete("content-type");
  // The profile is decoded from the query first and then escaped like one passed directly. The
  // identity encoding asked for above requests an uncompressed body, which this comparison needs.
  EXPECT_EQ(reponse.Corps, StringVersUtf8(PageAttendue(u"{gestionUpload:true,profilConnexion:'l\\'a &lt;b&gt;'}")));

  // The --data option makes curl send a POST. The page is linked to GRH_Get alone, so the answer
  // must carry neither status 200 nor the page's call to Main.
  const test::TReponseCurl poste =
      banc.Demander(banc.Url("/index.html"), {"-H", "Accept-Encoding: identity", "--data", "profil=x"});
  EXPECT_NE(poste.Code, 200);
  EXPECT_EQ(poste.Corps.find("Main("), std::string::npos) << poste.Corps;
}

// The server of the browser tests: the fixture project's page and files
// on 127.0.0.1 and a free port, written on a line of its own ("@@" and the
// port) once it listens; it serves until its standard input closes.
TEST(TraitementRequeteAdministrationADistanceNavigateur, DISABLED_ServeurPourNavigateur) {
  // The DISABLED_ prefix keeps GoogleTest from running this role in an ordinary run; it takes
  // --gtest_also_run_disabled_tests to start it.
  test::LimiterDureeRoleEnfant(900);
  // No fixture is used here, so debug mode is turned off by hand.
  OptionsLibrairies().debug = false;
  test::TBancServeurHttpGere banc;
  test::TServeurHttpGereDeTest& serveur = DemarrerServeurPageEssai(banc);
  // This has to come before the thread is started: a failed ASSERT returns at once, and destroying
  // a thread that was not joined ends the program.
  ASSERT_TRUE(serveur.EstActif());

  std::atomic<bool> fin = false;
  // Reading standard input blocks, so it has a thread of its own. The lines are thrown away; the
  // end of input is what ends the loop and sets fin.
  std::thread lecteur([&fin] {
    for (std::string ligne; std::getline(std::cin, ligne);) {
    }
    fin = true;
  });
  test::SignalerAuParent(std::to_string(banc.Port()));
  // The main thread keeps the idle work going while it waits, and the short sleep keeps the loop
  // from taking a whole processor.
  while (!fin) {
    static_cast<void>(TServicesApplication::Invoquer(dsiIdle));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Setting fin is the thread's last act, so this returns almost at once. The thread refers to
  // fin, which must stay alive until then.
  lecteur.join();
}

}  // namespace
}  // namespace ql::test_TraitementRequeteAdministrationADistance
