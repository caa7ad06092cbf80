// The production form of a web project and its spaces, on the fixture
// project the build step writes (tests/fixtures/web/production/projet,
// embedded as "EssaiProduction"), and on variants of its declaration
// registered while a test runs: a file changed after the build, a group
// position past "requires", a file whose resource is missing, a pre-defer
// group, an image of the program's resources.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/ListeChaines.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "framework/texte/FluxTexte.h"
#include "framework/valeurs/Mathematique.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/web/ProjetsHttpDeTest.h"
#include "web/ProjetHttp.h"
#include "web/ProtectionCRCFichierRessource.h"

namespace ql::test_ProjetHttpProd {
namespace {

using test::LignesListe;
using test::TexteFluxServi;
using test::TFichierVirtuelFixe;

using TJson = nlohmann::json;

// The text of a resource of the build step.
String TexteRessource(StringView ANom) {
  // The registered bytes are viewed in place; the returned String is a separate conversion, so it
  // stays the same if the resource is changed later.
  const std::span<const uint8_t> octets = RessourceProgramme(ANom);
  std::string_view texte(reinterpret_cast<const char*>(octets.data()), octets.size());
  // A leading UTF-8 byte order mark is dropped, because the expected texts are compared with
  // served content that does not have it.
  if (texte.starts_with("\xEF\xBB\xBF")) texte.remove_prefix(3);
  return Utf8VersString(texte);
}

// Two steps, as for the values the project publishes: the CRC-32 of the text, then its protected
// form. Comparing with the plain CRC would fail.
String CRCTexte(StringView ATexte) {
  return TProtectionCRCFichierRessource::CalculerCRC32Protege(TMethodesMathematique::Crc32_Old(ATexte));
}

// The declaration the build step wrote for the fixture.
TJson DeclarationFixture() {
  // Parsed anew at each call, so a test can alter its own copy without touching the embedded
  // declaration or another test.
  const std::span<const uint8_t> octets = RessourceProgramme(u"WEB_DECLARATIONPROJETS_ESSAIPRODUCTION_JSON");
  return TJson::parse(octets.begin(), octets.end());
}

// Resources registered while it lives: a declaration under an instance
// name, and named byte blocks.
class TRessourcesDeTest {
 public:
  // The declaration takes entry 0 and the other blocks follow from entry 1. AInstance is given in
  // upper case because it forms part of a resource name, while the project receives it in mixed
  // case.
  TRessourcesDeTest(const std::string& AInstance, const TJson& ADeclaration,
                    std::vector<std::pair<std::string, std::string>> AAutres = {}) {
    FNoms.push_back("WEB_DECLARATIONPROJETS_" + AInstance + "_JSON");
    FContenus.push_back(ADeclaration.dump());
    for (auto& [nom, contenu] : AAutres) {
      FNoms.push_back(nom);
      FContenus.push_back(contenu);
    }
    // The table is filled in a second loop, after the last push_back. Its entries point into the
    // strings, and a vector that grows moves them, so an entry made earlier could point to freed
    // memory.
    for (size_t i = 0; i < FNoms.size(); ++i)
      FTable.push_back({FNoms[i], std::span(reinterpret_cast<const uint8_t*>(FContenus[i].data()), FContenus[i].size())});
    FInscription = std::make_unique<TInscriptionRessourcesProgramme>(FTable);
  }

  // The bytes of the AIndex-th other resource, to change in place (same
  // size) while registered.
  std::string& Contenu(size_t AIndex) { return FContenus[AIndex + 1]; }

 private:
  std::vector<std::string> FNoms;
  std::vector<std::string> FContenus;
  std::vector<TypeRessourceProgramme> FTable;
  // Declared last so that it is destroyed first: the registration ends while the table and the
  // bytes it points to still exist.
  std::unique_ptr<TInscriptionRessourcesProgramme> FInscription;
};

TEST(ProjetHttpProd, TheBuildStepsProjectLoadsWithNoMessageOfItsOwnAndReadsItsDeclarationOnce) {
  TProjetHttpProd projet(u"EssaiProduction", true, {});
  // Creating the project reads nothing; it becomes valid only when Construire has loaded the
  // declaration.
  EXPECT_FALSE(projet.ProjetValide());
  TStringList erreurs;
  projet.Construire(erreurs);
  EXPECT_TRUE(projet.ProjetValide());
  // Only the errors the build step met, as it recorded them.
  EXPECT_EQ(LignesListe(erreurs), (std::vector<String>{
                                 u"Erreur pré-compilation : bureau.js a un require de mauvais niveau : page",
                                 u"Erreur pré-compilation : Fichier non trouvé : inexistant [tablette.js]"}));
  EXPECT_EQ(projet.GetNomsEspaces(), (std::vector<String>{u"bureau", u"tablette"}));
  const TEspaceHttp* bureau = projet.GetEspaceDeNumero(2);
  ASSERT_NE(bureau, nullptr);
  // The groups come in the order of the declaration, with "ext" before "default"; the deferred one
  // is again listed apart.
  EXPECT_EQ(bureau->GetListeGroupesJs(), (std::vector<String>{u"ext", u"default"}));
  EXPECT_EQ(bureau->GetListeGroupesDeferJs(), std::vector<String>{u"graphes"});
  EXPECT_EQ(bureau->GetListeGroupesCss(), std::vector<String>{u"default"});
  // The names are sorted and cover the modules of all the groups, deferred ones included. Just the
  // last extension is removed, so jquery-3.min.js becomes "jquery-3.min".
  EXPECT_EQ(bureau->GetListeFichiersJS().Items(),
            (std::vector<String>{u"ancien", u"bureau", u"graphe+lib", u"jquery-3.min", u"outils", u"page",
                                 u"tableau"}));
  EXPECT_TRUE(projet.GetEspaceDeNom(u"TABLETTE")->GetEspaceMobile());
  EXPECT_EQ(projet.GetListeRessourcesDll(), (std::set<String>{u"icone bleue.png", u"main.cur"}));
  // Read once: a second build neither reloads nor reports again.
  TStringList encore;
  // The first build gave two messages, so an empty second list shows that the declaration was not
  // gone through again.
  projet.Construire(encore);
  EXPECT_EQ(encore.Count(), 0);
}

TEST(ProjetHttpProd, FilesServedOneByOneAnswerTheirProtectedCRCAndTheirResource) {
  TProjetHttpProd projet(u"EssaiProduction", true, {});
  TStringList erreurs;
  projet.Construire(erreurs);
  String crc = u"ancien";
  // The spaces, capitals and slash are all normalised before the lookup; the stored name is
  // images\logo.png.
  ASSERT_TRUE(projet.ExisteRessourceDUrl(u" Images/Logo.PNG ", crc));
  // The declaration holds the plain checksum and the URL check answers its protected form, so the
  // test converts before comparing.
  const uint32_t crcLogo = DeclarationFixture()["ressources"][0]["c"].get<uint32_t>();
  EXPECT_EQ(crc, TProtectionCRCFichierRessource::CalculerCRC32Protege(crcLogo));
  const std::unique_ptr<TStream> logo = projet.GetRessourceDUrl(u"images\\logo.png");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->GetSize(), static_cast<int64_t>(RessourceProgramme(u"WEB_IMAGES_LOGO_PNG").size()));
  // A file of a group, the declaration itself or a path out of the set is
  // not served one by one.
  for (const char16_t* url : {u"bureau.js", u"declarationProjets_EssaiProduction.json", u"..\\images\\logo.png",
                              u"images%2flogo.png", u"\\images\\logo.png", u"c:\\images\\logo.png"}) {
    // On the first pass crc still holds the logo's value from above, so the check below proves
    // that a refusal clears it.
    EXPECT_FALSE(projet.ExisteRessourceDUrl(url, crc)) << StringVersUtf8(url);
    EXPECT_TRUE(crc.empty());
    EXPECT_EQ(projet.GetRessourceDUrl(url), nullptr) << StringVersUtf8(url);
  }
}

// Builds the project once per test with the bureau space at hand. The translations script is kept
// in a member too, so that a test can see what the space handed to it.
class EspaceHttpProd : public ::testing::Test {
 protected:
  void SetUp() override {
    FTraductions = Creer<TFichierVirtuelFixe>(u"traductions.js", u"QL.t={a:1};", u"CRCTRAD");
    // The first entry has the same name but for its case and is created inactive. It must be
    // passed over: the lists below carry CRCTRAD, from the second entry, not X.
    FProjet = std::make_unique<TProjetHttpProd>(
        u"EssaiProduction", true,
        TFichiersVirtuelsProjetHttp{Creer<TFichierVirtuelFixe>(u"Traductions.JS", u"inactif", u"X", false),
                                    FTraductions});
    TStringList erreurs;
    FProjet->Construire(erreurs);
    // The cast gives access to what the production form adds, such as GetCRC32_JS and
    // GetContenusCss_CRC32.
    FBureau = dynamic_cast<TEspaceHttpProd*>(FProjet->GetEspaceDeNom(u"bureau"));
    ASSERT_NE(FBureau, nullptr);
  }

  TListeUrlsFichiers ListeJS(StringView AGroupe) const {
    TListeUrlsFichiers liste;
    FBureau->RemplirListeUrlsJS(&liste, AGroupe, u"fr");
    return liste;
  }

  // A null stream is recorded as a failure and read as an empty text, so the caller's comparison
  // can still run.
  String Contenu(StringView AUrl) const {
    const std::unique_ptr<TStream> flux = FBureau->GetStreamDUrl(AUrl);
    EXPECT_NE(flux, nullptr) << StringVersUtf8(AUrl);
    return flux ? TexteFluxServi(*flux) : String();
  }

  IPtr<TFichierVirtuelFixe> FTraductions;
  std::unique_ptr<TProjetHttpProd> FProjet;
  // Not owned: it points into FProjet and is valid as long as that project lives and keeps its
  // spaces.
  TEspaceHttpProd* FBureau = nullptr;
};

TEST_F(EspaceHttpProd, GroupsAreListedUnderTheSpacesNameWithTheirCRCAndTheirVirtualFiles) {
  // Each file is followed by ";\r\n", so a script without a final semicolon cannot run into the
  // next one. The order is that of the positions in the group: helper first, bureau.js last.
  const String groupeDefaut = TexteRessource(u"WEB_COMMUN_OUTILS_JS") + u";\r\n" + TexteRessource(u"WEB_ANCIEN_JS") +
                              u";\r\n" + TexteRessource(u"WEB_PAGE_JS") + u";\r\n" + TexteRessource(u"WEB_BUREAU_JS") +
                              u";\r\n";
  const String crcDefaut = CRCTexte(groupeDefaut);
  // An empty name stands for the default group, and other names are trimmed and compared without
  // case, so the three calls give one and the same list.
  for (const char16_t* nom : {u"", u" Default ", u"DEFAULT"}) {
    EXPECT_EQ(ListeJS(nom), (TListeUrlsFichiers{TypeUrlFichier::Create(u"traductions.js", u"CRCTRAD", {}, false),
                                                TypeUrlFichier::Create(u"bureau.js", crcDefaut, {}, false)}))
        << StringVersUtf8(nom);
  }
  // Any group but the default adds its name to that of the space, here bureau and ext. The
  // translations script goes with the default group alone, so this list has a single entry.
  EXPECT_EQ(ListeJS(u"ext"),
            TListeUrlsFichiers{TypeUrlFichier::Create(u"bureau_ext.js",
                                                      CRCTexte(TexteRessource(u"WEB_JQUERY_MOINS_3_MIN_JS") + u";\r\n"),
                                                      {}, false)});
  // An unknown group leaves the list as it is, without an entry or an error.
  EXPECT_TRUE(ListeJS(u"inconnu").empty());
  // A null list is accepted; the call merely has to return.
  FBureau->RemplirListeUrlsJS(nullptr, u"ext", u"fr");

  // Each grouped URL resolves back to its group's concatenation.
  EXPECT_EQ(Contenu(u"bureau.js"), groupeDefaut);
  EXPECT_EQ(Contenu(u"BUREAU_EXT.js"), TexteRessource(u"WEB_JQUERY_MOINS_3_MIN_JS") + u";\r\n");
  EXPECT_EQ(Contenu(u"bureau_graphes.js"),
            TexteRessource(u"WEB_GRAPHE_PLUS_LIB_JS") + u";\r\n" + TexteRessource(u"WEB_TABLEAU_JS") + u";\r\n");
  // The virtual file, wrapped as a module; given the space's module names.
  EXPECT_EQ(Contenu(u"traductions.js"),
            TDeclarationProjetHttp::ConstruireChaineFichier(u"QL.t={a:1};", u"traductions.js", false, false));
  EXPECT_TRUE(FTraductions->DerniereListe.Contains(u"outils"));

  struct Cas {
    const char16_t* Url;
    bool Existe;
  };
  // Grouped files answer under the group's URL only, so commun\outils.js is refused. "bureau_.js"
  // has an empty group name and is refused, not taken for the default group. "bureau.txt" counts
  // as existing here, yet the loop further down expects no stream for it.
  const Cas cas[] = {
      {u"bureau.js", true},        {u"bureau_ext.js", true},      {u"bureau_graphes.js", true},
      {u"traductions.js", true},   {u"out\\css\\bureau.css", true}, {u"bureau_inconnu.js", false},
      {u"xbureau.js", false},      {u"bureau_.js", false},        {u"commun\\outils.js", false},
      {u"tablette.js", false},     {u"bureau.txt", true},         {u"..\\bureau.js", false},
      {u"bureau%2e.js", false},    {u"\\bureau.js", false},
  };
  for (const Cas& c : cas) {
    // Filled beforehand so that the check sees it cleared, both for names that exist and for those
    // that do not.
    String crc = u"ancien";
    EXPECT_EQ(FBureau->ExisteFichierDIdentifiant(c.Url, crc), c.Existe) << StringVersUtf8(c.Url);
    EXPECT_TRUE(crc.empty()) << StringVersUtf8(c.Url);
  }
  for (const char16_t* url : {u"bureau_inconnu.js", u"xbureau.js", u"commun\\outils.js", u"bureau.txt",
                              u"..\\bureau.js"})
    EXPECT_EQ(FBureau->GetStreamDUrl(url), nullptr) << StringVersUtf8(url);
  // The same value as the one listed for bureau.js, so a caller may ask for it without building a
  // list.
  EXPECT_EQ(FBureau->GetCRC32_JS(u"default"), crcDefaut);
}

TEST_F(EspaceHttpProd, TheStyleSheetGroupIsListedUnderTheGroupingPathWithTheCRCComputedAtLoad) {
  // Style sheets are joined with a bare "\r\n", without the semicolon that scripts get.
  const String feuille = TexteRessource(u"WEB_CSS_BUREAU_CSS") + u"\r\n";
  EXPECT_EQ(FBureau->GetContenusCss_CRC32(), (std::map<String, String>{{u"default", CRCTexte(feuille)}}));
  TListeUrlsFichiers liste;
  FBureau->RemplirListeUrlsCss(&liste, u" default");
  // The path is listed with slashes and then fetched with backslashes, so both forms have to lead
  // to the same group.
  EXPECT_EQ(liste, TListeUrlsFichiers{TypeUrlFichier::Create(u"out/css/bureau.css", CRCTexte(feuille), {}, false)});
  EXPECT_EQ(Contenu(u"out\\css\\bureau.css"), feuille);
  liste.clear();
  FBureau->RemplirListeUrlsCss(&liste, u"autre");
  EXPECT_TRUE(liste.empty());
}

TEST(ProjetHttpProd, AMobileSpaceAppendsItsLineToTheNamespaceModule) {
  TJson declaration = DeclarationFixture();
  // The fixture has ten files at positions 0 to 9, so the added one takes position 10, which the
  // next line refers to.
  declaration["requires"].push_back({{"n", "NamespaceQL.js"}, {"c", 0}});
  // Replaces the positions of the group, so that the expected text holds the namespace module and
  // nothing else.
  declaration["espaces"][1]["groupesJS"][0]["require"] = {10};
  TRessourcesDeTest ressources("ESSAIMOBILE", declaration, {{"WEB_NAMESPACEQL_JS", "var QL={};"}});
  TProjetHttpProd projet(u"EssaiMobile", true, {});
  TStringList erreurs;
  projet.Construire(erreurs);
  const std::unique_ptr<TStream> flux = projet.GetEspaceDeNom(u"tablette")->GetStreamDUrl(u"tablette.js");
  ASSERT_NE(flux, nullptr);
  // In order: the 10 characters of the file, a line end with the mobile line, then the ";\r\n"
  // that closes each file of a group. This explains the two semicolons in a row.
  EXPECT_EQ(TexteFluxServi(*flux), u"var QL={};\r\nQL.estMobile=true;;\r\n");
}

// The variant: commun\outils.js changed after the build, a file whose
// resource is missing, a position equal to the length of "requires" in a
// script and in a style-sheet group, the deferred group attached to a
// pre-defer group, and the image "attention".
class ProjetHttpProdVariante : public ::testing::Test {
 protected:
  void SetUp() override {
    TJson declaration = DeclarationFixture();
    TJson& fichiers = declaration["requires"];
    // The positions used below depend on this size, so a change to the fixture stops the test here
    // instead of failing obscurely further on.
    ASSERT_EQ(fichiers.size(), 10u);
    ASSERT_EQ(fichiers[1]["n"], "commun\\outils.js");
    // Flipping the lowest bit gives a checksum sure to differ from the right one, whatever its
    // value, while the resource itself stays as built.
    fichiers[1]["c"] = fichiers[1]["c"].get<uint32_t>() ^ 1u;
    // Takes position 10 and brings the length to 11. Position 10 is then valid but has no
    // resource, and 11 is the first one out of range: two cases with different outcomes.
    fichiers.push_back({{"n", "absent.js"}, {"c", 0}});
    TJson& bureau = declaration["espaces"][0];
    bureau["groupesJS"][1]["require"].push_back(10);
    bureau["groupesJS"][1]["require"].push_back(11);
    bureau["groupesCSS"][0]["require"].push_back(11);
    // Written with a capital here and without one in the group added below, so the link between
    // them has to ignore case.
    bureau["groupesJS"][2]["nomPreDefer"] = "predefer_Commun";
    bureau["groupesJS"].push_back(
        {{"nom", "predefer_commun"}, {"defer", true}, {"estPreDefer", true}, {"require", {8}}, {"requireV", TJson::array()}});
    // The matching resource is registered as ATTENTION, without the WEB_ prefix or the extension
    // that the project's own files have.
    declaration["ressourceDll"].push_back("Attention.png");
    const std::string png = test::ContenuFichier(DossierFixtures() / "web" / "ressources" / "logo.png");
    // Must be registered before Construire, which looks the declaration up by its name.
    FRessources = std::make_unique<TRessourcesDeTest>(
        "ESSAIVARIANTE", declaration, std::vector<std::pair<std::string, std::string>>{{"ATTENTION", png}});
    FPng = png;
    FProjet.Construire(FErreurs);
    FBureau = dynamic_cast<TEspaceHttpProd*>(FProjet.GetEspaceDeNom(u"bureau"));
    ASSERT_NE(FBureau, nullptr);
  }

  // Declared before FProjet so that it is destroyed after it: the resources stay registered for as
  // long as the project can read them.
  std::unique_ptr<TRessourcesDeTest> FRessources;
  std::string FPng;
  // Created before SetUp registers the declaration, which works because the constructor does not
  // look for it.
  TProjetHttpProd FProjet{u"EssaiVariante", true, {}};
  TStringList FErreurs;
  TEspaceHttpProd* FBureau = nullptr;
};

TEST_F(ProjetHttpProdVariante, ReportsTheChangedFileAndTheMissingPositionsAndStillServes) {
  // The messages recorded by the build step come first, then the checksum differences, then the
  // positions out of range space by space. absent.js gives no message of its own.
  EXPECT_EQ(LignesListe(FErreurs), (std::vector<String>{
                                  u"Erreur pré-compilation : bureau.js a un require de mauvais niveau : page",
                                  u"Erreur pré-compilation : Fichier non trouvé : inexistant [tablette.js]",
                                  u"Fichier corrompus : commun\\outils.js",
                                  u"bureau fichier js d'ordre 11 non trouvé",
                                  u"bureau fichier css d'ordre 11 non trouvé",
                              }));
  // The changed file is still served; the file without resource is left
  // out of its group but keeps its module name.
  EXPECT_EQ(FBureau->GetContenusJS().at(u"default"),
            (std::vector<String>{u"commun\\outils.js", u"ancien.js", u"page.js", u"bureau.js"}));
  EXPECT_TRUE(FBureau->GetListeFichiersJS().Contains(u"absent"));
  const std::unique_ptr<TStream> flux = FBureau->GetStreamDUrl(u"bureau.js");
  ASSERT_NE(flux, nullptr);
  // Found at index 0, so the changed file keeps both its text and its first place in the group.
  EXPECT_EQ(TexteFluxServi(*flux).find(TexteRessource(u"WEB_COMMUN_OUTILS_JS")), 0u);
}

TEST_F(ProjetHttpProdVariante, ADeferredGroupListsItsPreDeferGroupFirstWhileThePreDeferGroupListsNothing) {
  TListeUrlsFichiers liste;
  FBureau->RemplirListeUrlsJS(&liste, u"graphes", u"fr");
  ASSERT_EQ(liste.size(), 2u);
  // The pre-defer group comes first because the deferred scripts are meant to find it loaded. It
  // carries its own checksum and follows the usual naming by space and group.
  EXPECT_EQ(liste[0], TypeUrlFichier::Create(u"bureau_predefer_commun.js", FBureau->GetCRC32_JS(u"predefer_commun"), {},
                                             false));
  EXPECT_EQ(liste[1].Url, u"bureau_graphes.js");
  liste.clear();
  // Asked for directly, the pre-defer group adds no URL: it is listed through the groups that name
  // it.
  FBureau->RemplirListeUrlsJS(&liste, u"predefer_commun", u"fr");
  EXPECT_TRUE(liste.empty());
  EXPECT_EQ(FBureau->GetListeGroupesDeferJs(), (std::vector<String>{u"graphes", u"predefer_commun"}));
  // Still served by name, for the loader that asks for it.
  const std::unique_ptr<TStream> flux = FBureau->GetStreamDUrl(u"bureau_predefer_commun.js");
  ASSERT_NE(flux, nullptr);
  EXPECT_EQ(TexteFluxServi(*flux), TexteRessource(u"WEB_OUTILS_JS") + u";\r\n");
}

TEST_F(ProjetHttpProdVariante, AnImageOfTheProgramsResourcesIsAnsweredAsStoredWhenListed) {
  // The folder FichiersRessource selects the program's own images; the name is then looked up
  // without its extension and without regard to case.
  const std::unique_ptr<TStream> image = FProjet.GetRessourceDUrl(u"FichiersRessource\\Attention.png");
  ASSERT_NE(image, nullptr);
  std::string octets(static_cast<size_t>(image->GetSize()), '\0');
  image->Read(octets.data(), image->GetSize());
  EXPECT_EQ(octets, FPng);
  // Not in the image list, another folder, or not an image type.
  for (const char16_t* url : {u"FichiersRessource\\logo.png", u"FichiersRessource\\sous\\attention.png",
                              u"Autres\\attention.png", u"FichiersRessource\\..\\attention.png"})
    EXPECT_EQ(FProjet.GetRessourceDUrl(url), nullptr) << StringVersUtf8(url);
}

// The resources change in place behind the project: what it computed, and
// when, shows.
TEST(ProjetHttpProd, StyleSheetCRCsAreComputedAtLoadScriptCRCsOnFirstUseThenKeptAndContentsEachTime) {
  // Checksums of 0 suffice because this test does not look at the messages. Position 0 is the
  // script and position 1 the style sheet.
  const TJson declaration = {
      {"requires", {{{"n", "lent.js"}, {"c", 0}}, {{"n", "lent.css"}, {"c", 0}}}},
      {"espaces",
       {{{"nom", "lent"},
         {"numero", 1},
         {"groupesJS", {{{"nom", "default"}, {"require", {0}}}}},
         {"groupesCSS", {{{"nom", "default"}, {"require", {1}}}}}}}}};
  TRessourcesDeTest ressources("ESSAILENT", declaration, {{"WEB_LENT_JS", "a=1"}, {"WEB_LENT_CSS", "b{}"}});
  TProjetHttpProd projet(u"EssaiLent", true, {});
  TStringList erreurs;
  projet.Construire(erreurs);
  const auto* espace = dynamic_cast<const TEspaceHttpProd*>(projet.GetEspaceDeNom(u"lent"));
  ASSERT_NE(espace, nullptr);
  // Changed after the load and before any checksum is asked for: the script becomes z=1 and the
  // sheet c{}.
  ressources.Contenu(0)[0] = 'z';
  ressources.Contenu(1)[0] = 'c';
  TListeUrlsFichiers liste;
  espace->RemplirListeUrlsCss(&liste, u"default");
  ASSERT_EQ(liste.size(), 1u);
  // Still the checksum of b{}, so it dates from the load and not from this call.
  EXPECT_EQ(liste[0].CRC32, CRCTexte(u"b{}\r\n"));
  // The first request for the script's checksum comes after the change, so it is taken over z=1.
  EXPECT_EQ(espace->GetCRC32_JS(u"default"), CRCTexte(u"z=1;\r\n"));
  ressources.Contenu(0)[0] = 'y';
  liste.clear();
  espace->RemplirListeUrlsJS(&liste, u"default", u"fr");
  // The text is now y=1 but the checksum remains that of z=1, since the first value is kept.
  EXPECT_EQ(liste, TListeUrlsFichiers{TypeUrlFichier::Create(u"lent.js", CRCTexte(u"z=1;\r\n"), {}, false)});
  const std::unique_ptr<TStream> flux = espace->GetStreamDUrl(u"lent.js");
  ASSERT_NE(flux, nullptr);
  // Content is put together again at each request, so it follows the resource even though the
  // listed checksum does not.
  EXPECT_EQ(TexteFluxServi(*flux), u"y=1;\r\n");
}

TEST(ProjetHttpProd, AMissingDeclarationIsReportedAndALaterBuildTriesAgain) {
  // No resource carries this instance name yet, so the first build finds nothing to load.
  TProjetHttpProd projet(u"EssaiPlusTard", true, {});
  TStringList erreurs;
  projet.Construire(erreurs);
  EXPECT_EQ(LignesListe(erreurs),
            std::vector<String>{u"PROD : Fichier source declarationProjets_EssaiPlusTard.json non trouvé"});
  EXPECT_FALSE(projet.ProjetValide());
  EXPECT_TRUE(projet.GetEspaces().empty());

  TRessourcesDeTest ressources("ESSAIPLUSTARD", DeclarationFixture());
  erreurs.Clear();
  // Unlike a successful load, a failed one is not remembered as done: the same object loads the
  // declaration as soon as it is registered.
  projet.Construire(erreurs);
  EXPECT_TRUE(projet.ProjetValide());
  EXPECT_EQ(projet.GetNomsEspaces(), (std::vector<String>{u"bureau", u"tablette"}));
  // Without a message list the files' checksums are not compared.
  TProjetHttpProd sansMessages(u"EssaiPlusTard", true, {});
  sansMessages.ChargerDeclaration(nullptr);
  EXPECT_TRUE(sansMessages.ProjetValide());
}

TEST(ProjetHttpProd, ADeclarationThatDoesNotReadWholeLeavesTheProjectInvalidWithItsReason) {
  // The space has a number but no name, so the declaration is valid JSON that still lacks a
  // required field.
  TRessourcesDeTest ressources("ESSAICASSEE", TJson{{"espaces", {{{"numero", 1}}}}});
  TProjetHttpProd projet(u"EssaiCassee", true, {});
  TStringList erreurs;
  projet.Construire(erreurs);
  EXPECT_FALSE(projet.ProjetValide());
  // The load stops at its first problem: one message, and no validity for the part already read.
  ASSERT_EQ(erreurs.Count(), 1);
  EXPECT_NE(erreurs[0].find(u"manquant"), String::npos) << StringVersUtf8(erreurs[0]);
}

}  // namespace
}  // namespace ql::test_ProjetHttpProd
