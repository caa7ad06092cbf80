/*
 * Checks the container of HTTP projects from the registration of a project to the page lines and
 * file streams it gives back. The first tests store project and space doubles with fixed errors
 * and files, so that what the container adds (building, error entries, choice of the active form,
 * HTML) can be compared exactly. The later ones store the real production and debug forms, read
 * from an embedded declaration or from a temporary XML file, and search files through them. The
 * container owns what it is given, so tests keep a raw pointer or reference taken before the move
 * to look at a double afterwards. The mode belongs to each container, while the options of
 * internet files are global and are put back after each change.
 */
#include "web/ConteneurProjetsHttp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "framework/base/ListeChaines.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/web/ProjetsHttpDeTest.h"
#include "web/ProtectionCRCFichierRessource.h"

namespace ql::test_ConteneurProjetsHttp {
namespace {

// A virtual file counting the emptying of its cache.
class TFichierVirtuelDeTest final : public TImplemente<TObjetInterfacable, IFichierVirtuelProjetHttp> {
 public:
  TFichierVirtuelDeTest() : TImplemente(true) {}
  String GetNom() override { return u"essai.js"; }
  String GetContenu(uint32_t, const String&, const TListeFichiersTraduction&) override { return {}; }
  String GetCRC(uint32_t, const String&, const TListeFichiersTraduction&) override { return {}; }
  bool EstActif() override { return true; }
  // Counts calls rather than noting a state, so a file shared by two projects shows one emptying
  // for each of them.
  void ViderCache() override { ++Vidages; }
  int Vidages = 0;
};

// A project of either form giving fixed errors; notes its builds, the
// spaces it rebuilds and its end. It is valid once built.
class TProjetDeTest final : public TProjetHttp {
 public:
  // ALibere may be null; otherwise the flag must outlive the project, whose destructor writes
  // through it.
  TProjetDeTest(bool AProduction, std::vector<String> AErreurs, TFichiersVirtuelsProjetHttp AFichiers = {},
                bool* ALibere = nullptr)
      : TProjetHttp(std::move(AFichiers)), FProduction(AProduction), FErreurs(std::move(AErreurs)), FLibere(ALibere) {}
  ~TProjetDeTest() override {
    if (FLibere) *FLibere = true;
  }
  bool EstProjetProd() const override { return FProduction; }
  // Appends its errors on each call without emptying the list, and counts as built even when it
  // gives some: a project with errors is still valid here, which a later refresh depends on.
  void Construire(TStringList& AErreurs) override {
    ++Constructions;
    FConstruit = true;
    for (const String& erreur : FErreurs) AErreurs.Add(erreur);
  }
  bool ProjetValide() const override { return FConstruit; }
  // Copies the name, since the view may not outlive the call. AErreurs is written without a null
  // test, so a caller must pass a list whenever ErreursEspace is not empty.
  void ActualiserEspace(StringView ANomEspace, TStringList* AErreurs) override {
    EspacesActualises.emplace_back(ANomEspace);
    for (const String& erreur : ErreursEspace) AErreurs->Add(erreur);
  }
  // Gives the tests a public way to the base's StockerEspace; ownership of the space goes with the
  // call.
  void AjouterEspace(std::unique_ptr<TEspaceHttp> AEspace) { StockerEspace(std::move(AEspace)); }
  int Constructions = 0;
  // The errors a space's rebuild gives, and the spaces rebuilt.
  std::vector<String> ErreursEspace;
  std::vector<String> EspacesActualises;

 private:
  const bool FProduction;
  const std::vector<String> FErreurs;
  // Not owned: points to a variable of the test, or is null.
  bool* FLibere;
  bool FConstruit = false;
};

// A space of fixed groups, each listing fixed files (keys "js:<group>" and
// "css:<group>").
class TEspaceDeTest final : public TEspaceHttp {
 public:
  // The group lists are members of the base class, so they are assigned in the body and cannot
  // stand in the initialiser list.
  TEspaceDeTest(StringView ANom, uint32_t ANumero, std::vector<String> AGroupesJS, std::vector<String> AGroupesDefer,
                std::vector<String> AGroupesCss, std::map<String, TListeUrlsFichiers> AFichiers)
      : TEspaceHttp(ANom, ANumero, false), FFichiersGroupes(std::move(AFichiers)) {
    FListeGroupesJS = std::move(AGroupesJS);
    FListeGroupesDeferJs = std::move(AGroupesDefer);
    FListeGroupesCss = std::move(AGroupesCss);
  }
  // The unnamed last argument is ignored: the files are the same whatever the caller passes there.
  void RemplirListeUrlsJS(TListeUrlsFichiers* AListe, StringView ANomGroupe, StringView) const override {
    Remplir(AListe, u"js:" + String(ANomGroupe));
  }
  void RemplirListeUrlsCss(TListeUrlsFichiers* AListe, StringView ANomGroupe) const override {
    Remplir(AListe, u"css:" + String(ANomGroupe));
  }

 private:
  // Adds after what the list already holds. A key missing from the map adds nothing and is no
  // error, which is how a test declares a group without files.
  void Remplir(TListeUrlsFichiers* AListe, const String& ACle) const {
    const auto trouve = FFichiersGroupes.find(ACle);
    if (trouve != FFichiersGroupes.end()) AListe->insert(AListe->end(), trouve->second.begin(), trouve->second.end());
  }
  const std::map<String, TListeUrlsFichiers> FFichiersGroupes;
};

// ACRC32 may be empty; the address then keeps an empty place for it, as in
// "E_2_C__L_1036/theme.css".
TypeUrlFichier UrlDeTest(const char16_t* AUrl, const char16_t* ACRC32) {
  return TypeUrlFichier::Create(AUrl, ACRC32, u"", false);
}

// Puts the options of internet files back after a test that changes them.
class ConteneurProjetsHttpOptions : public ::testing::Test {
 protected:
  // Keeps a full copy, not a reference, so later writes to the global options do not reach it.
  // GoogleTest also runs TearDown after a failed assertion, so the options come back in that case
  // too.
  void SetUp() override { FOptions = OptionsCommunProduitsFichiersInternet(); }
  void TearDown() override { OptionsCommunProduitsFichiersInternet() = FOptions; }

 private:
  TypeOptionsCommunProduitsFichiersInternet FOptions;
};

// A production form is built as soon as it is added, even with false as last argument. Its errors
// are joined into one entry, each ended by a line break, and a project without errors makes no
// entry. The message then adds one more line break after each entry: "un" and "deux" give
// "un\r\ndeux\r\n" in the list and "un\r\ndeux\r\n\r\n" in the message.
TEST(ConteneurProjetsHttp, BuildErrorsOfAProjectMakeOneEntryKeptUntilReadWithClearing) {
  TConteneurProjetsHttp conteneur;
  conteneur.AjouterProjet(u"sain", std::make_unique<TProjetDeTest>(true, std::vector<String>{}), false);
  conteneur.AjouterProjet(u"casse", std::make_unique<TProjetDeTest>(true, std::vector<String>{u"un", u"deux"}),
                          false);
  conteneur.AjouterProjet(u"autre", std::make_unique<TProjetDeTest>(true, std::vector<String>{u"trois"}), false);
  EXPECT_EQ(conteneur.GetErreursChargement(), (std::vector<String>{u"un\r\ndeux\r\n", u"trois\r\n"}));
  EXPECT_EQ(conteneur.MessageErreursChargement(false), u"un\r\ndeux\r\n\r\ntrois\r\n\r\n");
  // The call that clears still returns the whole text; only the next reading finds nothing.
  EXPECT_EQ(conteneur.MessageErreursChargement(true), u"un\r\ndeux\r\n\r\ntrois\r\n\r\n");
  EXPECT_EQ(conteneur.MessageErreursChargement(false), u"");
}

TEST(ConteneurProjetsHttp, BothFormsOfAnIdentifierLiveSideBySideAndADebugFormIsBuiltOnlyWhenAsked) {
  TConteneurProjetsHttp conteneur;
  // A null project is ignored, even when a build is asked for, and leaves no entry under its
  // identifier.
  conteneur.AjouterProjet(u"p", nullptr, true);
  EXPECT_FALSE(conteneur.ExisteProjet(u"p", true));
  auto production = std::make_unique<TProjetDeTest>(true, std::vector<String>{});
  auto debug = std::make_unique<TProjetDeTest>(false, std::vector<String>{u"erreur de debug"});
  // Taken before the moves. The pointers stay good as long as the container lives and no other
  // project replaces these under the same identifier and form.
  TProjetDeTest* brutProduction = production.get();
  TProjetDeTest* brutDebug = debug.get();
  conteneur.AjouterProjet(u"p", std::move(production), false);
  conteneur.AjouterProjet(u"p", std::move(debug), false);
  EXPECT_EQ(brutProduction->Constructions, 1);
  // The debug form was added with false, so it was not built and its error must not appear in the
  // list.
  EXPECT_EQ(brutDebug->Constructions, 0);
  EXPECT_TRUE(conteneur.GetErreursChargement().empty());
  EXPECT_EQ(conteneur.GetProjet(u"p", true), brutProduction);
  EXPECT_EQ(conteneur.GetProjet(u"p", false), brutDebug);
  // Project identifiers are compared with their case, unlike the space names, which are found in
  // either case.
  EXPECT_FALSE(conteneur.ExisteProjet(u"P", true));

  // The same key again frees the project it held.
  bool libere = false;
  // The key is the identifier with the form, so only another debug "q" replaces this one. The flag
  // is declared before the project that writes to it is created.
  conteneur.AjouterProjet(
      u"q", std::make_unique<TProjetDeTest>(false, std::vector<String>{}, TFichiersVirtuelsProjetHttp{}, &libere),
      false);
  conteneur.AjouterProjet(u"q", std::make_unique<TProjetDeTest>(false, std::vector<String>{u"refait"}), true);
  EXPECT_TRUE(libere);
  // The error of the debug form of "p" is still absent: adding "q" builds "q" alone.
  EXPECT_EQ(conteneur.GetErreursChargement(), std::vector<String>{u"refait\r\n"});
}

// The two forms of "a" share one file and only the debug form has the other, hence 2 and 1. The
// container is in production mode here, so the files of an inactive form are emptied as well, and
// the null entry in the first list is passed over.
TEST(ConteneurProjetsHttp, StoppingEmptiesTheCacheOfEveryVirtualFileOfEveryProject) {
  TConteneurProjetsHttp conteneur;
  const IPtr<TFichierVirtuelDeTest> commun = Creer<TFichierVirtuelDeTest>();
  const IPtr<TFichierVirtuelDeTest> propre = Creer<TFichierVirtuelDeTest>();
  conteneur.AjouterProjet(u"a", std::make_unique<TProjetDeTest>(true, std::vector<String>{},
                                                                TFichiersVirtuelsProjetHttp{commun, nullptr}),
                          false);
  conteneur.AjouterProjet(u"a", std::make_unique<TProjetDeTest>(false, std::vector<String>{},
                                                                TFichiersVirtuelsProjetHttp{commun, propre}),
                          false);
  conteneur.ArreterServeur();
  EXPECT_EQ(commun->Vidages, 2);
  EXPECT_EQ(propre->Vidages, 1);
}

TEST(ConteneurProjetsHttp, TheModeDecidesWhichFormOfEachIdentifierIsActive) {
  TConteneurProjetsHttp conteneur;
  // "deux": both forms; "debug": a debug form only; "prod": a production
  // form only.
  conteneur.AjouterProjet(u"deux", std::make_unique<TProjetDeTest>(true, std::vector<String>{}), false);
  conteneur.AjouterProjet(u"deux", std::make_unique<TProjetDeTest>(false, std::vector<String>{}), false);
  conteneur.AjouterProjet(u"debug", std::make_unique<TProjetDeTest>(false, std::vector<String>{}), false);
  conteneur.AjouterProjet(u"prod", std::make_unique<TProjetDeTest>(true, std::vector<String>{}), false);
  EXPECT_TRUE(conteneur.ExisteProjet(u"debug", false));
  EXPECT_FALSE(conteneur.ExisteProjet(u"debug", true));
  // A suffix added to an identifier does not lead to its debug form; the form is chosen by the
  // second argument alone.
  EXPECT_FALSE(conteneur.ExisteProjet(u"debug-dev", false));
  struct TCas {
    bool EnProduction;
    const char16_t* Identifiant;
    bool ProductionActive;
    bool DebugActive;
  };
  // In production mode a debug form stands in when no production form is stored, as for "debug".
  // The reverse does not hold: outside production mode "prod" has no active form at all. At most
  // one form of an identifier is active in each row.
  const TCas cas[] = {
      {true, u"deux", true, false},  {true, u"debug", false, true},  {true, u"prod", true, false},
      {false, u"deux", false, true}, {false, u"debug", false, true}, {false, u"prod", false, false},
  };
  for (const TCas& c : cas) {
    // The mode changes after the projects were added, so the active form has to follow the current
    // mode and cannot be fixed when a project is stored.
    conteneur.SetEnProduction(c.EnProduction);
    EXPECT_EQ(conteneur.GetEnProduction(), c.EnProduction);
    EXPECT_EQ(conteneur.EstProjetActif(c.Identifiant, true), c.ProductionActive)
        << c.EnProduction << StringVersUtf8(c.Identifiant);
    EXPECT_EQ(conteneur.EstProjetActif(c.Identifiant, false), c.DebugActive)
        << c.EnProduction << StringVersUtf8(c.Identifiant);
  }
}

// The entry is the text c:\x "y", a line break, z and a line break, and the message adds one more.
// In the script the backslash is doubled, the quotes are escaped and each CR LF pair becomes a
// single \n, which gives the two \n at the end.
TEST(ConteneurProjetsHttp, TheErrorsScriptShowsTheErrorsOnceOutOfProductionAsAStringThatCannotEndTheScript) {
  TConteneurProjetsHttp conteneur;
  conteneur.AjouterProjet(u"a", std::make_unique<TProjetDeTest>(true, std::vector<String>{u"c:\\x \"y\"", u"z"}),
                          false);
  // In production mode the errors stay, unshown.
  EXPECT_EQ(conteneur.ConstruireHtmlErreursProjet(), u"");
  EXPECT_EQ(conteneur.GetErreursChargement().size(), 1u);

  // Leaving production mode does not touch the stored errors: those gathered before are the ones
  // shown now, and showing them empties the list.
  conteneur.SetEnProduction(false);
  EXPECT_EQ(conteneur.ConstruireHtmlErreursProjet(),
            u"<script>\r\nassert(false, \"c:\\\\x \\\"y\\\"\\nz\\n\\n\")\r\n</script>\r\n");
  EXPECT_TRUE(conteneur.GetErreursChargement().empty());
  EXPECT_EQ(conteneur.ConstruireHtmlErreursProjet(), u"");

  // A text that would end the inline script, and lone line breaks.
  conteneur.AjouterProjet(u"b", std::make_unique<TProjetDeTest>(false, std::vector<String>{u"</script>a\rb\nc"}),
                          true);
  // The "<" before "/script" is written as a JavaScript Unicode escape, so the HTML parser sees no
  // closing tag while the script still reads "<". A lone CR stays \r and a lone LF \n; only the
  // pair is merged.
  EXPECT_EQ(conteneur.ConstruireHtmlErreursProjet(),
            u"<script>\r\nassert(false, \"\\u003C/script>a\\rb\\nc\\n\\n\")\r\n</script>\r\n");
}

// Follows one identifier through the states a refresh can meet: no debug form, an inactive one, an
// active one never built, then a built one. The counters of the doubles tell a whole build from
// the rebuild of one space.
TEST(ConteneurProjetsHttp, ARefreshWorksOnAnActiveDebugFormOnlyAndNamesTheSpaceOfItsErrors) {
  TConteneurProjetsHttp conteneur;
  auto production = std::make_unique<TProjetDeTest>(true, std::vector<String>{});
  TProjetDeTest& brutProduction = *production;
  conteneur.AjouterProjet(u"p", std::move(production), false);
  // No debug form: nothing happens.
  conteneur.ActualiserProjet(u"p", u"x", false);
  // The single build is the one made on adding. The refresh neither rebuilds the production form
  // nor passes it the false given as last argument.
  EXPECT_EQ(brutProduction.Constructions, 1);
  EXPECT_TRUE(brutProduction.EspacesActualises.empty());
  EXPECT_TRUE(brutProduction.GetAvecFichiersProd());

  auto debug = std::make_unique<TProjetDeTest>(false, std::vector<String>{u"jamais construit"});
  TProjetDeTest& brutDebug = *debug;
  // Set through the reference after construction; the object itself does not move when its
  // unique_ptr does, so the reference stays good once the container owns it.
  brutDebug.ErreursEspace = {u"a", u"b"};
  conteneur.AjouterProjet(u"p", std::move(debug), false);
  // An inactive debug form (production mode, production form stored).
  conteneur.ActualiserProjet(u"p", u"x", false);
  EXPECT_EQ(brutDebug.Constructions, 0);
  // The flag keeps its initial true although the call passed false: on an inactive form the
  // refresh stops before setting anything.
  EXPECT_TRUE(brutDebug.GetAvecFichiersProd());
  EXPECT_TRUE(conteneur.GetErreursChargement().empty());

  conteneur.SetEnProduction(false);
  // Never built: built whole.
  conteneur.ActualiserProjet(u"p", u"x", false);
  EXPECT_EQ(brutDebug.Constructions, 1);
  // A whole build replaces the rebuild of the space, so "x" is not noted, and the last argument is
  // now taken over by the project.
  EXPECT_TRUE(brutDebug.EspacesActualises.empty());
  EXPECT_FALSE(brutDebug.GetAvecFichiersProd());
  EXPECT_EQ(conteneur.GetErreursChargement(), std::vector<String>{u"jamais construit\r\n"});
  // Empties the list so that the next comparison sees only the errors of the space; the returned
  // text is of no use here.
  static_cast<void>(conteneur.MessageErreursChargement(true));
  // Built: the one space, its errors under its name.
  conteneur.ActualiserProjet(u"p", u"x", true);
  EXPECT_EQ(brutDebug.Constructions, 1);
  EXPECT_EQ(brutDebug.EspacesActualises, std::vector<String>{u"x"});
  EXPECT_TRUE(brutDebug.GetAvecFichiersProd());
  // The heading makes the first line of the same entry: two errors still give one entry and not
  // two.
  EXPECT_EQ(conteneur.GetErreursChargement(), std::vector<String>{u"Espace x:\r\na\r\nb\r\n"});
}

// The request first takes the mode from ActiverLectureRessource, then refreshes the debug form if
// the options ask for it and the form is active.
TEST_F(ConteneurProjetsHttpOptions, ThePageRequestSetsTheModeAndRefreshesTheDebugFormAfterTheOptions) {
  TypeOptionsCommunProduitsFichiersInternet& options = OptionsCommunProduitsFichiersInternet();
  struct TCas {
    const char* Nom;
    bool LectureRessource;
    bool Actualisation;
    bool FichiersDebug;
    bool EnProduction;
    bool Actualise;
    bool AvecFichiersProd;
  };
  // In the first row a refresh is asked for but the mode is production and a production form is
  // stored, so the debug form is inactive and left alone. The last two rows differ only in
  // InclureFichiersDebug, whose opposite reaches the project as GetAvecFichiersProd. Without a
  // refresh that flag keeps its initial true.
  const TCas cas[] = {
      {"files from the resources", true, true, false, true, false, true},
      {"no refresh on reload", false, false, false, false, false, true},
      {"refresh with the production files", false, true, false, false, true, true},
      {"refresh with the debug files", false, true, true, false, true, false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The reference leads to the global options, so each row must set all three switches or it
    // would inherit those of the row before.
    options.ActiverLectureRessource = c.LectureRessource;
    options.ActualisationProjetSurRechargement = c.Actualisation;
    options.InclureFichiersDebug = c.FichiersDebug;
    TConteneurProjetsHttp conteneur;
    std::vector<std::pair<String, String>> messages;
    conteneur.SetCallbackMessage([&](const String& ATitre, const String& AMessage) {
      messages.emplace_back(ATitre, AMessage);
    });
    // The fixed error makes a refresh visible in the messages too. Being added with false, this
    // form is not yet built, so a refresh builds it whole and the space named in the request need
    // not exist.
    auto debug = std::make_unique<TProjetDeTest>(false, std::vector<String>{u"e"});
    TProjetDeTest& brutDebug = *debug;
    conteneur.AjouterProjet(u"p", std::make_unique<TProjetDeTest>(true, std::vector<String>{}), false);
    conteneur.AjouterProjet(u"p", std::move(debug), false);
    TConteneurProjetsHttp::GererActualisationProjetSelonOptionsDyn(conteneur, u"p", u"espace");
    EXPECT_EQ(conteneur.GetEnProduction(), c.EnProduction);
    EXPECT_EQ(brutDebug.Constructions, c.Actualise ? 1 : 0);
    EXPECT_EQ(brutDebug.GetAvecFichiersProd(), c.AvecFichiersProd);
    // The errors are shown, and kept.
    if (c.Actualise) {
      EXPECT_EQ(messages, (std::vector<std::pair<String, String>>{{u"Erreur Projet DEBUG", u"e\r\n\r\n"}}));
      // The text shown was read without clearing, so the entry is still there for a later reader.
      EXPECT_EQ(conteneur.GetErreursChargement().size(), 1u);
    } else {
      EXPECT_TRUE(messages.empty());
    }
  }
}

// Each address is made of the space's number, the file's CRC and its URL: bureau.css with "S1" in
// space 2 gives "E_2_C_S1_L_1036/bureau.css". Lines follow the order of the groups, then the order
// of the files in each group. The stylesheet group "impression" has no files and so writes
// nothing.
TEST(ConteneurProjetsHttp, ASpaceIsDeclaredByItsGroupsFilesWithTheDeferredGroupsHandedToTheLoader) {
  TConteneurProjetsHttp conteneur;
  auto projet = std::make_unique<TProjetDeTest>(true, std::vector<String>{});
  projet->AjouterEspace(std::make_unique<TEspaceDeTest>(
      u"Bureau", 2, std::vector<String>{u"ext", u"default"}, std::vector<String>{u"graphes", u"vide", u"tableaux"},
      std::vector<String>{u"default", u"impression"},
      std::map<String, TListeUrlsFichiers>{
          {u"js:ext", {UrlDeTest(u"jquery.js", u"")}},
          {u"js:default", {UrlDeTest(u"bureau.js", u"C1"), UrlDeTest(u"traductions.js", u"C2")}},
          {u"js:graphes", {UrlDeTest(u"graphes.js", u"G1"), UrlDeTest(u"lib/courbes.js", u"")}},
          {u"js:tableaux", {UrlDeTest(u"tableaux.js", u"T")}},
          {u"css:default", {UrlDeTest(u"bureau.css", u"S1"), UrlDeTest(u"theme.css", u"")}},
      }));
  projet->AjouterEspace(std::make_unique<TEspaceDeTest>(
      u"tablette", 5, std::vector<String>{u"default"}, std::vector<String>{}, std::vector<String>{},
      std::map<String, TListeUrlsFichiers>{{u"js:default", {UrlDeTest(u"tablette.js", u"X")}}}));
  conteneur.AjouterProjet(u"p", std::move(projet), false);

  EXPECT_EQ(conteneur.ConstruireHtmlCss(u"BUREAU"),
            u"<link rel=\"stylesheet\" type=\"text/css\" href=\"E_2_C_S1_L_1036/bureau.css\"/>\r\n"
            u"<link rel=\"stylesheet\" type=\"text/css\" href=\"E_2_C__L_1036/theme.css\"/>\r\n");
  // The scripts of the regular groups, expected with and without the deferred block: "ext" before
  // "default", as the space lists them.
  const String reguliers = u"<script src=\"E_2_C__L_1036/jquery.js\"></script>\r\n"
                           u"<script src=\"E_2_C_C1_L_1036/bureau.js\"></script>\r\n"
                           u"<script src=\"E_2_C_C2_L_1036/traductions.js\"></script>\r\n";
  // The deferred group without files writes no line of its own.
  EXPECT_EQ(conteneur.ConstruireHtmlJs(u"bureau", true, u"fr"),
            reguliers +
                u"<script>\r\n"
                u"const {deferLoadingScript} = require('deferLoadingScript.js')\r\n"
                u"deferLoadingScript.add ('graphes', ['E_2_C_G1_L_1036/graphes.js','E_2_C__L_1036/lib/courbes.js']);\r\n"
                u"deferLoadingScript.add ('tableaux', ['E_2_C_T_L_1036/tableaux.js']);\r\n"
                u"</script>\r\n");
  // With false the deferred groups are left out altogether; their scripts do not fall back among
  // the regular ones.
  EXPECT_EQ(conteneur.ConstruireHtmlJs(u"bureau", false, u""), reguliers);
  // Without deferred groups, no block.
  EXPECT_EQ(conteneur.ConstruireHtmlJs(u"tablette", true, u""), u"<script src=\"E_5_C_X_L_1036/tablette.js\"></script>\r\n");
  EXPECT_EQ(conteneur.ConstruireHtmlCss(u"tablette"), u"");
  // An unknown space gives an empty text, like a space with nothing to declare.
  EXPECT_EQ(conteneur.ConstruireHtmlJs(u"absent", true, u""), u"");
  EXPECT_EQ(conteneur.ConstruireHtmlCss(u"absent"), u"");

  EXPECT_EQ(conteneur.GetListeGroupesJS(u"bureau", false), (std::vector<String>{u"ext", u"default"}));
  // The deferred groups come after the regular ones. "vide" is listed although it writes no line,
  // since this list is made without looking at the files.
  EXPECT_EQ(conteneur.GetListeGroupesJS(u"bureau", true),
            (std::vector<String>{u"ext", u"default", u"graphes", u"vide", u"tableaux"}));
  EXPECT_TRUE(conteneur.GetListeGroupesJS(u"absent", true).empty());
}

TEST(ConteneurProjetsHttp, MessagesGoToTheCallbackWhenThereIsOne) {
  TConteneurProjetsHttp conteneur;
  // Without a callback the message is dropped and not kept for later: only the second one is
  // received below.
  conteneur.AfficherMessage(u"titre", u"perdu");
  std::vector<String> recus;
  conteneur.SetCallbackMessage([&](const String& ATitre, const String& AMessage) {
    recus.push_back(ATitre + u":" + AMessage);
  });
  conteneur.AfficherMessage(u"titre", u"texte");
  EXPECT_EQ(recus, std::vector<String>{u"titre:texte"});
}

TEST(ProjetHttp, TheProductionFormReadsItsEmbeddedDeclarationWithItsErrorsAndReportsAMissingOne) {
  TConteneurProjetsHttp conteneur;
  conteneur.AjouterProjet(u"EssaiProduction", std::make_unique<TProjetHttpProd>(u"EssaiProduction", true,
                                                                                 TFichiersVirtuelsProjetHttp{}),
                          false);
  // The cast is right because this test stored that very type under this identifier and form;
  // GetProjet itself gives the base type.
  const auto* essai = static_cast<const TProjetHttpProd*>(conteneur.GetProjet(u"EssaiProduction", true));
  ASSERT_NE(essai, nullptr);
  EXPECT_EQ(essai->GetNomsEspaces(), (std::vector<String>{u"bureau", u"tablette"}));
  // The embedded declaration keeps the errors met when it was built.
  EXPECT_TRUE(essai->EstValide());
  // Both errors belong to one project and so make one entry, each behind its own prefix. Reading
  // with true empties the list for the missing project that follows.
  EXPECT_EQ(conteneur.MessageErreursChargement(true),
            u"Erreur pré-compilation : bureau.js a un require de mauvais niveau : page\r\n"
            u"Erreur pré-compilation : Fichier non trouvé : inexistant [tablette.js]\r\n\r\n");

  conteneur.AjouterProjet(u"Absent", std::make_unique<TProjetHttpProd>(u"Absent", true, TFichiersVirtuelsProjetHttp{}),
                          false);
  // A project whose declaration is missing is still stored: GetProjet finds it, and only its
  // validity tells the difference.
  EXPECT_FALSE(conteneur.GetProjet(u"Absent", true)->EstValide());
  EXPECT_EQ(conteneur.GetErreursChargement(),
            std::vector<String>{u"PROD : Fichier source declarationProjets_Absent.json non trouvé\r\n"});
}

// Writes a one-script source folder and its declaration, then builds the debug form from them.
// Each file is written through a temporary stream that closes at the end of its statement, so the
// content is on disk before the project reads it.
TEST(ProjetHttp, TheDebugFormReadsItsDeclarationFileAndReportsAnUnreadableOne) {
  TDossierTemporaireTest dossier;
  std::filesystem::create_directory(dossier.Chemin() / "src");
  std::ofstream(dossier.Chemin() / "src" / "bureau.js") << "var a = 1;\n";
  const std::string declaration = (dossier.Chemin() / "main.xml").string();
  std::ofstream(declaration) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<declarations>"
                                "<identifiant>Essai</identifiant><chemin>"
                             << (dossier.Chemin() / "src").string()
                             << "</chemin><espace nom=\"Bureau\" valeur=\"2\"><require>bureau.js</require></espace>"
                                "</declarations>";
  TConteneurProjetsHttp conteneur;
  // The last argument must be true: a debug form added with false is only built by a later
  // refresh, and the checks below would find nothing loaded.
  conteneur.AjouterProjet(u"Essai",
                          std::make_unique<TProjetHttpDebug>(Utf8VersString(declaration),
                                                             TFichiersVirtuelsProjetHttp{}, nullptr, false, false),
                          true);
  const auto* essai = static_cast<const TProjetHttpDebug*>(conteneur.GetProjet(u"Essai", false));
  ASSERT_NE(essai, nullptr);
  EXPECT_TRUE(essai->EstInitialise());
  EXPECT_TRUE(essai->EstValide()) << StringVersUtf8(conteneur.MessageErreursChargement(false));
  EXPECT_EQ(essai->GetNomsEspaces(), std::vector<String>{u"bureau"});

  const String absent = Utf8VersString((dossier.Chemin() / "absent.xml").string());
  conteneur.AjouterProjet(u"Absent",
                          std::make_unique<TProjetHttpDebug>(absent, TFichiersVirtuelsProjetHttp{}, nullptr, false,
                                                             false),
                          true);
  EXPECT_FALSE(conteneur.GetProjet(u"Absent", false)->EstValide());
  // A single entry in all also proves that the first project was built without errors, since the
  // list was never cleared in between.
  ASSERT_EQ(conteneur.GetErreursChargement().size(), 1u);
  EXPECT_FALSE(conteneur.GetErreursChargement()[0].empty());
}

// The production fixture, its spaces built without grouping: space 2
// "bureau" requires commun\outils.js among others, space 5 "tablette"
// outils.js and tablette.js; images\logo.png is served one by one.
TEST(ConteneurProjetsHttp, FilesAreFoundInTheirSpaceThenAmongTheFilesServedOneByOne) {
  TConteneurProjetsHttp conteneur;
  conteneur.AjouterProjet(u"EssaiProduction", std::make_unique<TProjetHttpProd>(u"EssaiProduction", false,
                                                                                 TFichiersVirtuelsProjetHttp{}),
                          false);
  struct Cas {
    uint32_t Espace;
    const char16_t* Url;
    bool Existe;
    bool AvecTag;
  };
  // Letter case, the kind of slash and surrounding spaces do not matter, but a ".." in the path is
  // not resolved. A file of a space is found only under that space's number, so tablette.js fails
  // under 2. The image is found even under 9, which is no space, because files served one by one
  // do not depend on the number.
  const Cas cas[] = {
      {2, u"commun\\outils.js", true, false}, {2, u"COMMUN/Outils.JS", true, false},
      {2, u" css\\bureau.css ", true, false}, {5, u"tablette.js", true, false},
      {2, u"tablette.js", false, false},       {9, u"commun\\outils.js", false, false},
      {2, u"images\\logo.png", true, true},   {9, u"Images/Logo.png", true, true},
      {2, u"absent.js", false, false},         {2, u"..\\commun\\outils.js", false, false},
  };
  for (const Cas& c : cas) {
    // Starts with a value so that a tag left untouched would be noticed: it must come back empty
    // for a missing file and for a file found in a space.
    String tag = u"ancien";
    EXPECT_EQ(conteneur.ExisteFichierDUrl(c.Espace, c.Url, tag), c.Existe) << StringVersUtf8(c.Url);
    EXPECT_EQ(conteneur.ExisteFichierDUrl(c.Espace, c.Url), c.Existe) << StringVersUtf8(c.Url);
    EXPECT_EQ(tag.empty(), !c.AvecTag) << StringVersUtf8(c.Url);
    const std::unique_ptr<TStream> fichier = conteneur.GetStreamDUrl(c.Espace, c.Url);
    EXPECT_EQ(fichier != nullptr, c.Existe) << StringVersUtf8(c.Url);
  }
  String tag;
  ASSERT_TRUE(conteneur.ExisteFichierDUrl(2, u"images\\logo.png", tag));
  // The tag is what CalculerCRC32Protege makes of the number, not the number itself.
  EXPECT_EQ(tag, TProtectionCRCFichierRessource::CalculerCRC32Protege(2798648441u));
  // The space serves the resource's bytes.
  const std::unique_ptr<TStream> outils = conteneur.GetStreamDUrl(2, u"commun/outils.js");
  const std::unique_ptr<TStream> ressource = TEspaceHttpProd::GetStreamRessource(u"commun\\outils.js");
  ASSERT_TRUE(outils && ressource);
  EXPECT_EQ(test::TexteFluxServi(*outils), test::TexteFluxServi(*ressource));
  EXPECT_EQ(conteneur.GetStreamDUrl(u"bureau", u"commun/outils.js") != nullptr, true);
  // Whole paths are compared, not file names: the outils.js of "tablette" does not answer for
  // commun\outils.js.
  EXPECT_EQ(conteneur.GetStreamDUrl(u"tablette", u"commun/outils.js"), nullptr);

  // By URL alone: every space, the files served one by one, then the
  // program's resource folder.
  EXPECT_EQ(conteneur.GetStreamDUrl(u"tablette.js")->NomRessource, u"WEB_TABLETTE_JS");
  EXPECT_EQ(conteneur.GetStreamDUrl(u"images\\logo.png")->NomRessource, u"WEB_IMAGES_LOGO_PNG");
  EXPECT_EQ(conteneur.GetStreamDUrl(u"FichiersRessource\\img\\logo.png")->NomRessource,
            u"WEB_FICHIERSRESSOURCE_IMG_LOGO_PNG");
  EXPECT_EQ(conteneur.GetStreamDUrl(u"fichiersressource/IMG/LOGO.PNG")->NomRessource,
            u"WEB_FICHIERSRESSOURCE_IMG_LOGO_PNG");
  // The folder must be named and followed by a file that exists in it. The last URL names the
  // declaration the project was read from: being embedded is not enough to be served.
  for (const char16_t* url : {u"FichiersRessource\\", u"FichiersRessource", u"img\\logo.png",
                              u"FichiersRessource\\absent.png", u"declarationProjets_EssaiProduction.json"})
    EXPECT_FALSE(conteneur.GetStreamDUrl(url).has_value()) << StringVersUtf8(url);
}

TEST(ConteneurProjetsHttp, OnlyTheProjectsOfTheModeAreSearched) {
  TConteneurProjetsHttp conteneur;
  conteneur.AjouterProjet(u"EssaiProduction", std::make_unique<TProjetHttpProd>(u"EssaiProduction", true,
                                                                                 TFichiersVirtuelsProjetHttp{}),
                          false);
  EXPECT_TRUE(conteneur.ExisteFichierDUrl(2, u"bureau.js"));
  ASSERT_NE(conteneur.GetEspace(u"BUREAU"), nullptr);
  EXPECT_EQ(conteneur.GetEspace(u"BUREAU")->GetNumero(), 2u);
  EXPECT_TRUE(conteneur.GetEspace(u"tablette")->GetEspaceMobile());
  EXPECT_EQ(conteneur.NomEspaceDeNumero(5), u"tablette");
  EXPECT_EQ(conteneur.NumeroEspaceDeNom(u"TABLETTE"), 5u);
  // An unknown number gives an empty name and an unknown name gives 0, so callers must test for
  // these values.
  EXPECT_EQ(conteneur.NomEspaceDeNumero(3), u"");
  EXPECT_EQ(conteneur.NumeroEspaceDeNom(u"absent"), 0u);
  // Only a production form is stored, so from here on no project is active and each search through
  // the projects comes back empty.
  conteneur.SetEnProduction(false);
  EXPECT_FALSE(conteneur.ExisteFichierDUrl(2, u"bureau.js"));
  EXPECT_EQ(conteneur.GetEspace(u"bureau"), nullptr);
  EXPECT_EQ(conteneur.NomEspaceDeNumero(5), u"");
  EXPECT_EQ(conteneur.NumeroEspaceDeNom(u"tablette"), 0u);
  // The resource folder does not depend on the projects.
  EXPECT_TRUE(conteneur.GetStreamDUrl(u"FichiersRessource\\img\\logo.png").has_value());
}

TEST(EspaceHttp, TakesItsSwitchesFromTheOptionsOfInternetFiles) {
  TypeOptionsCommunProduitsFichiersInternet& options = OptionsCommunProduitsFichiersInternet();
  const TypeOptionsCommunProduitsFichiersInternet sauvegarde = options;
  options.ActiverRegroupementJS = false;
  options.Offuscateur.SupprimerAssert = true;
  const TEspaceHttp espace(u"Bureau", 2, false);
  // Put back before the checks: the space must have copied its switches when it was created, and a
  // failed check cannot leave the changed options to other tests.
  options = sauvegarde;
  EXPECT_EQ(espace.GetNom(), u"bureau");
  EXPECT_FALSE(espace.GetAvecRegroupementJS());
  EXPECT_TRUE(espace.GetAvecRegroupementCss());
  EXPECT_TRUE(espace.GetParametresOffuscation().SupprimerAssert);
  EXPECT_FALSE(espace.GetParametresOffuscation().SupprimerRequireRessource);
  TEspaceHttp modifiable(u"x", 0, false);
  TypeParametresOffuscation parametres;
  parametres.ActiverOffuscateurJs = true;
  parametres.SupprimerRequireRessource = true;
  // Changes this space only; its parameters are its own copy and the global options are not
  // involved.
  modifiable.SetParametresOffuscation(parametres);
  EXPECT_TRUE(modifiable.GetParametresOffuscation().ActiverOffuscateurJs);
  EXPECT_TRUE(modifiable.GetParametresOffuscation().SupprimerRequireRessource);
}

TEST(ProjetHttp, TheTranslationsFileIsActiveExactlyWithARootBlockFunction) {
  const IPtr<TImplFichierVirtuelTraductions> sans = Creer<TImplFichierVirtuelTraductions>(nullptr, true);
  // The function returns a null block, yet the file is active: what counts is that a function was
  // given, not what it would return.
  const IPtr<TImplFichierVirtuelTraductions> avec =
      Creer<TImplFichierVirtuelTraductions>([]() -> std::unique_ptr<TBlocTraductionRacineHttp> { return nullptr; }, false);
  EXPECT_EQ(sans->GetNom(), u"traductions.js");
  EXPECT_FALSE(sans->EstActif());
  EXPECT_TRUE(avec->EstActif());
  EXPECT_TRUE(sans->GetProduction());
  EXPECT_FALSE(avec->GetProduction());
}

}  // namespace
}  // namespace ql::test_ConteneurProjetsHttp
