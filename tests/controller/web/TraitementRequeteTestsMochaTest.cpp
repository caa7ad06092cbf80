// The browser test harness pages over a debug project written in a
// temporary folder (its sources: tests/fixtures/web/testsmocha/src): which
// URLs reach them, the unit-test and demonstration pages as an HTML parser
// reads them, the space's settings each request leaves, and the project
// made once then refreshed.
#include "controller/web/TraitementRequeteTestsMocha.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/application/Type_OptionsCommunProduits.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictXmllint.h"
#include "tests/web/http/EchangeConnexionHttpDeTest.h"
#include "web/ConteneurProjetsHttp.h"
#include "web/EspaceHttp.h"

namespace ql::test_TraitementRequeteTestsMocha {
namespace {

// The four spaces, or all but the mobile demonstration.
std::string DeclarationEssai(bool AAvecDemoMobile) {
  // The sources stay in the fixture folder, which the declaration points at; the tests write the
  // declaration alone into their temporary folder.
  const std::string sources = (DossierFixtures() / "web" / "testsmocha" / "src").string();
  std::string declaration =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<declarations>\n<identifiant>TestsMocha</identifiant>\n"
      "<cheminCssRegroupement>out\\css</cheminCssRegroupement>\n<chemin>" +
      sources + "</chemin>\n";
  for (const char* espace : {"TestMocha", "TestMocha_Mobile", "DemoGraphique", "DemoGraphique_Mobile"}) {
    // Leaving this space out gives a test a URL the harness knows but whose space the project
    // lacks.
    if (!AAvecDemoMobile && std::string(espace) == "DemoGraphique_Mobile") continue;
    // Both attributes follow from the name's ending: TestMocha_Mobile gets valeur "1" and
    // espaceMobile "1", while TestMocha gets valeur "0" and no espaceMobile.
    const bool mobile = std::string(espace).ends_with("_Mobile");
    declaration += std::string("<espace nom=\"") + espace + "\" valeur=\"" + (mobile ? "1" : "0") + "\"" +
                   (mobile ? " espaceMobile=\"1\"" : "") + ">\n<require>essaimocha.js</require>\n"
                   "<require>essaimocha.css</require>\n</espace>\n";
  }
  return declaration + "</declarations>\n";
}

class TraitementRequeteTestsMocha : public ::testing::Test {
 protected:
  void SetUp() override { FOptions = OptionsCommunProduitsFichiersInternet(); }
  void TearDown() override { OptionsCommunProduitsFichiersInternet() = FOptions; }

  // Must be called before Demander, which uses FTraitement without a check. A second call would
  // replace the handler and end the reference returned by the first, while FConteneur would keep
  // its projects.
  TTraitementRequeteTestsMocha& Traitement(bool AAvecDemoMobile = true) {
    const std::filesystem::path fichier = FDossier.Chemin() / "main.xml";
    // The stream is a temporary closed at the end of the statement, so the declaration is complete
    // on disk before the handler is built.
    std::ofstream(fichier, std::ios::binary) << DeclarationEssai(AAvecDemoMobile);
    FTraitement = std::make_unique<TTraitementRequeteTestsMocha>(FConteneur, Utf8VersString(fichier.string()), u"",
                                                                 u"", u"", nullptr);
    return *FTraitement;
  }

  // The handler's answer to a GET of AChemin (query included).
  IPtr<TEchangeConnexionHttp> Demander(const std::string& AChemin) {
    // The handler is called directly, without the filter that chooses it by URL; the filter has
    // its own test.
    test::TRequeteDeTest requete;
    requete.Chemin = AChemin;
    IPtr<TEchangeConnexionHttp> echange = test::EchangeDeTest(requete);
    FTraitement->ComposerReponse(*echange);
    return echange;
  }

  TypeParametresOffuscation Offuscation(StringView AEspace) const {
    // A space that is not in the container gives default settings and no failure, so a caller that
    // must tell the two apart has to look the space up itself.
    const TEspaceHttp* espace = FConteneur.GetEspace(AEspace);
    return espace ? espace->GetParametresOffuscation() : TypeParametresOffuscation{};
  }

  TypeOptionsCommunProduitsFichiersInternet FOptions;
  TDossierTemporaireTest FDossier;
  TConteneurProjetsHttp FConteneur;
  // Declared after FConteneur and so destroyed before it, since the handler is built on that
  // container.
  std::unique_ptr<TTraitementRequeteTestsMocha> FTraitement;
};

bool operator==(const TypeParametresOffuscation& A, const TypeParametresOffuscation& B) {
  // Seven fields are compared by hand. A field added to the structure is ignored by these tests
  // until it is added here too.
  return A.ActiverOffuscateurJs == B.ActiverOffuscateurJs && A.ActiverOffuscateurCss == B.ActiverOffuscateurCss &&
         A.SupprimerCommentaires == B.SupprimerCommentaires &&
         A.SupprimerCaracteresInutile == B.SupprimerCaracteresInutile && A.SupprimerAssert == B.SupprimerAssert &&
         A.SupprimerZonesDebug == B.SupprimerZonesDebug && A.SupprimerRequireRessource == B.SupprimerRequireRessource;
}

TEST(FiltreRequeteTestsMocha, OnlyTheFourUrlsInAnyCaseReachTheHarness) {
  // The first rows vary the letter case, which must not matter. The others differ by a further
  // path part, an end slash, no leading slash, an extension, a parent folder or the order of the
  // words, and must be refused because the whole path has to match.
  const struct {
    const char16_t* Url;
    const char16_t* Espace;  // empty: not concerned
    bool Demonstration;
    bool Mobile;
  } cas[] = {
      {u"/testsmocha", u"TestMocha", false, false},
      {u"/TestsMocha", u"TestMocha", false, false},
      {u"/MOBILE.TestsMocha", u"TestMocha_Mobile", false, true},
      {u"/Demo.Graphique", u"DemoGraphique", true, false},
      {u"/mobile.demo.GRAPHIQUE", u"DemoGraphique_Mobile", true, true},
      {u"/testsmocha/x", u"", false, false},
      {u"/testsmocha/", u"", false, false},
      {u"testsmocha", u"", false, false},
      {u"/testsmocha.html", u"", false, false},
      {u"/x/testsmocha", u"", false, false},
      {u"/demo.graphique.mobile", u"", false, false},
      {u"", u"", false, false},
  };
  TFiltreRequeteTestsMocha filtre;
  // One default exchange serves the whole table because the URL is passed to the filter
  // separately.
  const IPtr<TEchangeConnexionHttp> echange = test::EchangeDeTest({});
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Url));
    const TTraitementRequeteTestsMocha::TypePageTestsMocha page = TTraitementRequeteTestsMocha::PageDUrl(c.Url);
    EXPECT_EQ(page.Espace, c.Espace);
    EXPECT_EQ(page.Demonstration, c.Demonstration);
    EXPECT_EQ(page.Mobile, c.Mobile);
    // The filter has to agree with PageDUrl: it takes a URL exactly when a space name was found.
    // The first character of an empty name is its terminator, which makes the right side false.
    EXPECT_EQ(filtre.EstConcernePar(*echange, c.Url), *c.Espace != u'\0');
  }
}

TEST_F(TraitementRequeteTestsMocha, TheUnitTestPageIsMarkedUnbundledObfuscatedAndReadsAsHtml) {
  Traitement();
  const IPtr<TEchangeConnexionHttp> echange = Demander("/TestsMocha");
  // 404 is the answer for a space the project lacks, as the last test shows, so this confirms that
  // the space was found.
  EXPECT_NE(echange->GetStatut(), 404);
  const std::string page = StringVersUtf8(echange->GetReponse());
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\r\n<html lang=\"fr\" xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
                               "<head id=\"head\">\r\n"))
      << page;
  // The capital in the closing tag is part of the exact text expected; HTML ignores case in tag
  // names.
  EXPECT_TRUE(page.ends_with("<script>QL.estTestMocha = true;</script>\r\n</head>\r\n<body>\r\n</body>\r\n"
                             "</Html>\r\n"))
      << page;
  // Unbundled: the space's files one by one, the style sheet too.
  EXPECT_NE(page.find("essaimocha.js\"></script>"), std::string::npos) << page;
  EXPECT_NE(page.find("essaimocha.css\""), std::string::npos) << page;
  EXPECT_NE(page.find("messageErreur"), std::string::npos) << page;
  EXPECT_EQ(tests::RemarquesXmllintHtml(page), "") << page;

  const TEspaceHttp* espace = FConteneur.GetEspace(u"TestMocha");
  ASSERT_NE(espace, nullptr);
  // The project is made during the request, so the settings read from here on are those the
  // request left on its space.
  EXPECT_FALSE(espace->GetAvecRegroupementJS());
  EXPECT_FALSE(espace->GetAvecRegroupementCss());
  TypeParametresOffuscation attendu;
  // Six fields are turned on. SupprimerRequireRessource keeps its default and is compared as well,
  // so turning it on would fail the test.
  attendu.ActiverOffuscateurJs = attendu.ActiverOffuscateurCss = attendu.SupprimerCommentaires =
      attendu.SupprimerCaracteresInutile = attendu.SupprimerAssert = attendu.SupprimerZonesDebug = true;
  EXPECT_TRUE(Offuscation(u"TestMocha") == attendu);
  EXPECT_TRUE(FConteneur.ExisteProjet(TTraitementRequeteTestsMocha::kProjet, false));
  EXPECT_FALSE(FConteneur.ExisteProjet(TTraitementRequeteTestsMocha::kProjet, true));
}

TEST_F(TraitementRequeteTestsMocha, TheDemonstrationWithOffLeavesTheSpacesObfuscationSettings) {
  // The settings a space starts with come from the options.
  TypeOptionsCommunProduitsFichiersInternetOffuscateur options;
  options.SupprimerCommentaires = true;
  // This has to be done before the first request, because the spaces take their starting settings
  // from the options when the project is made.
  OptionsCommunProduitsFichiersInternet().Offuscateur = options;
  TypeParametresOffuscation initiaux;
  initiaux.SupprimerCommentaires = true;
  Traitement();
  for (const char* chemin : {"/demo.graphique?off=1", "/Mobile.Demo.Graphique?off=1"}) {
    SCOPED_TRACE(chemin);
    const IPtr<TEchangeConnexionHttp> echange = Demander(chemin);
    EXPECT_NE(echange->GetStatut(), 404);
    const std::string page = StringVersUtf8(echange->GetReponse());
    // The flag that the unit-test page sets must not reach the demonstration.
    EXPECT_EQ(page.find("estTestMocha"), std::string::npos) << page;
    // The spaces' body, which starts the client.
    EXPECT_NE(page.find("onload=\"try { Start ({}) }"), std::string::npos) << page;
    EXPECT_TRUE(page.ends_with("</Html>\r\n")) << page;
    EXPECT_EQ(tests::RemarquesXmllintHtml(page), "") << page;
  }
  // Compared after both requests, so neither page may have changed the settings of its own space
  // or of the other.
  EXPECT_TRUE(Offuscation(u"DemoGraphique") == initiaux);
  EXPECT_TRUE(Offuscation(u"DemoGraphique_Mobile") == initiaux);
  // Any other value of "off" obfuscates.
  static_cast<void>(Demander("/demo.graphique?off=0"));
  // The space already exists by now, so its settings are replaced on a later request and not just
  // when the project is made.
  EXPECT_TRUE(Offuscation(u"DemoGraphique").SupprimerAssert);
}

TEST_F(TraitementRequeteTestsMocha, TheProjectIsMadeOnceThenRefreshedForTheSpaceAsked) {
  Traitement();
  static_cast<void>(Demander("/testsmocha"));
  // The address is kept to compare it after the next request: a project made again would be
  // another object.
  const TProjetHttp* projet = FConteneur.GetProjet(TTraitementRequeteTestsMocha::kProjet, false);
  ASSERT_NE(projet, nullptr);
  // A source added after the first request shows once its space is
  // refreshed: the declaration is read again, the project kept.
  std::ofstream(FDossier.Chemin() / "main.xml", std::ios::binary)
      << std::string(DeclarationEssai(true)).insert(DeclarationEssai(true).find("<require>essaimocha.css"),
                                                    "<require>essaimocha.js</require>\n");
  const IPtr<TEchangeConnexionHttp> echange = Demander("/mobile.testsmocha");
  EXPECT_NE(echange->GetStatut(), 404);
  // The same address as before shows that the project was refreshed in place, although another
  // space was asked for.
  EXPECT_EQ(FConteneur.GetProjet(TTraitementRequeteTestsMocha::kProjet, false), projet);
  const std::string page = StringVersUtf8(echange->GetReponse());
  EXPECT_NE(page.find("QL.estTestMocha"), std::string::npos) << page;
}

TEST_F(TraitementRequeteTestsMocha, ASpaceTheProjectLacksAnswersNotFound) {
  // The declaration leaves out the mobile demonstration alone. The second request then shows that
  // the 404 concerns that space and not the whole project.
  Traitement(false);
  EXPECT_EQ(Demander("/mobile.demo.graphique")->GetStatut(), 404);
  EXPECT_NE(Demander("/demo.graphique")->GetStatut(), 404);
}

}  // namespace
}  // namespace ql::test_TraitementRequeteTestsMocha
