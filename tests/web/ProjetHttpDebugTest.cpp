// The debug form of a web project and its spaces, on a small source tree
// written for each test: two source folders, two spaces (one mobile), a
// namespace script, a module with a helper, duplicated style sheets (so that
// their identifiers are their relative paths), a deferred group, a resource
// image, the translations script, and a canary file beside the source
// folders that nothing may ever read.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/ListeChaines.h"
#include "framework/texte/Chaine.h"
#include "framework/base/Format.h"
#include "platform/systeme/Processus.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/web/ProjetsHttpDeTest.h"
#include "web/ProjetHttp.h"

namespace ql::test_ProjetHttpDebug {
namespace {

using test::LignesListe;
using test::TexteFluxServi;
using test::TFichierVirtuelFixe;

namespace fs = std::filesystem;

// The options of internet files, restored when it ends.
class TOptionsTemporaires {
 public:
  // The constructor copies the whole option record, so a test may change as many fields as it
  // likes and the destructor puts them all back, even after a failed assertion has ended the test
  // early.
  TOptionsTemporaires() : FSauvegarde(OptionsCommunProduitsFichiersInternet()) {}
  ~TOptionsTemporaires() { OptionsCommunProduitsFichiersInternet() = FSauvegarde; }
  // The arrow reaches the live global record, not the saved copy. A write through FOptions is
  // therefore seen by code under test that reads the options later, including a project that is
  // already built.
  TypeOptionsCommunProduitsFichiersInternet* operator->() { return &OptionsCommunProduitsFichiersInternet(); }

 private:
  // Held by value on purpose: a reference would follow the test's own changes and leave nothing to
  // restore.
  const TypeOptionsCommunProduitsFichiersInternet FSauvegarde;
};

// Reduces a list to its addresses, in list order, for the checks where checksum, full path and
// module flag do not matter.
std::vector<String> Urls(const TListeUrlsFichiers& AListe) {
  std::vector<String> urls;
  for (const TypeUrlFichier& url : AListe) urls.push_back(url.Url);
  return urls;
}

// The PNG signature followed by a few bytes.
const std::string kPng("\x89PNG\r\n\x1A\nimage", 13);

class ProjetHttpDebug : public ::testing::Test {
 protected:
  // Fixes each option the tests depend on, so that a result does not hang on what the process had
  // set before. A test then overrides options or rewrites sources, and must do so before
  // Construire if the build is to see them.
  void SetUp() override {
    FOptions->ActiverRegroupementJS = true;
    FOptions->ActiverRegroupementCss = true;
    FOptions->AvecNumeroRepertoireUrlJS = false;
    FOptions->DebugMappingTS = false;
    FOptions->CompilationTSDemarrage = false;
    FOptions->GenererCodeProtege = false;
    FOptions->Offuscateur = {};
    // The NO_MODULE mark is what keeps this file out of the QL.fModule wrapper: it is served bare
    // and listed with EstModule false, whereas commun/outils.js is wrapped.
    Ecrire("src1/NamespaceQL.js", "/*[NO_MODULE]*/\nvar QL = QL || {};");
    // The order of these requires is the order expected in the group: namespace, helper, then
    // bureau.js itself. The ql-import comment sends graphe.js to the deferred group "graphes", so
    // it is absent from "default".
    Ecrire("src1/bureau.js",
           "require('NamespaceQL');\nrequire('commun/outils.js');\nrequire('b/c.css');\nrequire('traductions');\n"
           "require('graphe') /*ql-import groupe=graphes, defer*/;\nmodule.exports = {};\n");
    Ecrire("src1/commun/outils.js",
           "// Helpers.\nconst logo = require.ressource('images/logo.png');\nmodule.exports = { logo };\n");
    Ecrire("src1/graphe.js", "module.exports = 42;\n");
    // The file exists on disk so that the require finds it, but its text must never be served: the
    // virtual file of the same name takes its place.
    Ecrire("src1/traductions.js", "// generated at run time\n");
    Ecrire("src1/images/logo.png", kPng);
    // The image does not exist anywhere in the tree, so a build that checks images has one message
    // to give about this sheet.
    Ecrire("src1/b/c.css", ".b { background: url(FichiersRessource/Absente.png); }\n");
    Ecrire("src1/d/c.css", ".d { color: red; }\n");
    Ecrire("src2/tablette.js", "require('NamespaceQL');\nrequire('b/c.css');\nmodule.exports = {};\n");
    for (const char* canari : {"canari.txt", "canari.js", "canari.css"}) Ecrire(canari, "CANARI");
    EcrireDeclaration();
  }

  // Creates the missing parent folders and replaces an existing file, which is how tests alter the
  // tree made by SetUp. The stream is a temporary, so it is closed, and the bytes are on disk,
  // when the call returns.
  void Ecrire(const std::string& AChemin, const std::string& AContenu) {
    const fs::path chemin = FDossier.Chemin() / AChemin;
    fs::create_directories(chemin.parent_path());
    std::ofstream(chemin, std::ios::binary) << AContenu;
  }

  // AEspaces goes in as raw XML just before the closing tag, so it can carry further spaces or
  // other elements, such as the compiler and its configuration. Each call replaces main.xml whole;
  // it does not add to the previous one.
  void EcrireDeclaration(const std::string& AEspaces = "") {
    const std::string racine = FDossier.Chemin().string();
    Ecrire("main.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<declarations><identifiant>EssaiDebug</identifiant>"
                       "<cheminCssRegroupement>out\\css</cheminCssRegroupement><chemin>" +
                           racine + "/src1</chemin><chemin>" + racine +
                           "/src2</chemin><espace nom=\"Bureau\" valeur=\"2\"><require>bureau.js</require></espace>"
                           "<espace nom=\"Tablette\" valeur=\"5\" espaceMobile=\"1\"><require>tablette.js</require>"
                           "</espace>" +
                           AEspaces + "</declarations>");
  }

  // The messages under test quote this path, so it is built in one place for both the project and
  // the expected texts.
  String Declaration() const { return Utf8VersString((FDossier.Chemin() / "main.xml").string()); }

  // Creates the project without building it, which leaves the caller free to set a delay or to
  // look at the state before Construire. An empty list of virtual files means the default
  // translations script, so a test wanting another one must pass it.
  std::unique_ptr<TProjetHttpDebug> Projet(bool AControleImages = true, TFichiersVirtuelsProjetHttp AVirtuels = {}) {
    if (AVirtuels.empty()) AVirtuels.push_back(Creer<TFichierVirtuelFixe>(u"traductions.js", u"QL.t={};", u"CRCT"));
    return std::make_unique<TProjetHttpDebug>(Declaration(), std::move(AVirtuels), nullptr, false, AControleImages);
  }

  // Gives access to the methods of the debug form, which the base pointer does not have. The
  // reference belongs to the current space object: a refresh puts another object in its place, so
  // it must be asked for again afterwards.
  TEspaceHttpDebug& Espace(TProjetHttpDebug& AProjet, StringView ANom) {
    auto* espace = dynamic_cast<TEspaceHttpDebug*>(AProjet.GetEspaceDeNom(ANom));
    EXPECT_NE(espace, nullptr);
    return *espace;
  }

  // A null stream is recorded as a failure with its URL, then a marker text is returned, so the
  // comparison that follows fails readably instead of dereferencing null.
  String Contenu(const TEspaceHttp& AEspace, StringView AUrl) {
    const std::unique_ptr<TStream> flux = AEspace.GetStreamDUrl(AUrl);
    EXPECT_NE(flux, nullptr) << StringVersUtf8(AUrl);
    return flux ? TexteFluxServi(*flux) : String(u"<aucun>");
  }

  // Members are constructed before SetUp runs, so the copy holds the values from before the
  // fixture's own changes.
  TOptionsTemporaires FOptions;
  TDossierTemporaireTest FDossier;
};

TEST_F(ProjetHttpDebug, BuildsEverySpaceWithItsGroupsAndReportsAMissingImageOfAStyleSheetNamedTwiceOnce) {
  const std::unique_ptr<TProjetHttpDebug> projet = Projet();
  TStringList erreurs;
  projet->Construire(erreurs);
  EXPECT_TRUE(projet->EstInitialise());
  // One message, although two sheets are called c.css: only b/c.css names the image. The message
  // gives the image in lower case and the sheet by its base name.
  EXPECT_EQ(LignesListe(erreurs), std::vector<String>{u"Ressource dll absente.png non trouvé (c.css)"});
  EXPECT_EQ(projet->GetNomsEspaces(), (std::vector<String>{u"bureau", u"tablette"}));
  // Number and name lead to the same object; 5 is the "valeur" attribute of the Tablette space,
  // whose name is kept in lower case.
  EXPECT_EQ(projet->GetEspaceDeNumero(5), projet->GetEspaceDeNom(u"tablette"));
  TEspaceHttpDebug& bureau = Espace(*projet, u"bureau");
  EXPECT_EQ(bureau.GetListeGroupesJs(), std::vector<String>{u"default"});
  // A deferred group is held in its own list and does not appear among the ordinary groups checked
  // above.
  EXPECT_EQ(bureau.GetListeGroupesDeferJs(), std::vector<String>{u"graphes"});
  EXPECT_EQ(bureau.GetListeGroupesCss(), std::vector<String>{u"default"});
  for (const char16_t* module : {u"namespaceql", u"outils", u"bureau", u"traductions", u"graphe"})
    EXPECT_TRUE(bureau.GetListeFichiersJS().Contains(module)) << StringVersUtf8(module);
  EXPECT_TRUE(projet->ExisteRessourceDll(u"Absente.png"));

  // Grouped: the virtual file with its version, then the group.
  TListeUrlsFichiers liste;
  // The spaces and the capital show that a group name is trimmed and compared without case.
  bureau.RemplirListeUrlsJS(&liste, u" Default ", u"fr");
  // The virtual file carries the checksum it was created with, "CRCT", while the group has none.
  // The virtual file comes first because the group is expected to find it already loaded by the
  // page.
  EXPECT_EQ(liste, (TListeUrlsFichiers{TypeUrlFichier::Create(u"traductions.js", u"CRCT", u"traductions.js", false),
                                       TypeUrlFichier::Create(u"bureau.js", {}, {}, false)}));
  liste.clear();
  bureau.RemplirListeUrlsCss(&liste, u"default");
  // The declaration writes the grouping path with backslashes; the listed URL has slashes. Streams
  // are then asked for with backslashes, as in the next check.
  EXPECT_EQ(Urls(liste), std::vector<String>{u"out/css/bureau.css"});
  // The first line feed is the sheet's own; the "\r\n" after it is the separator added behind each
  // file of a group.
  EXPECT_EQ(Contenu(bureau, u"out\\css\\bureau.css"), u".b { background: url(FichiersRessource/Absente.png); }\n\r\n");
  const String groupe = Contenu(bureau, u"bureau.js");
  // The debug line belongs to the namespace module, so it comes right after that file's text and
  // before the first wrapped module, which can then rely on it.
  EXPECT_TRUE(groupe.starts_with(u"/*[NO_MODULE]*/\nvar QL = QL || {};\r\nQL.estDebug=true;\r\n"))
      << StringVersUtf8(groupe);
  // The wrapper opens on the same line as the source, so the helper's leading comment directly
  // follows 'use strict'.
  EXPECT_NE(groupe.find(u"QL.fModule({f:function(exports,require,module,global){'use strict';// Helpers."),
            String::npos)
      << StringVersUtf8(groupe);
  EXPECT_EQ(groupe.find(u"generated at run time"), String::npos);
  EXPECT_EQ(Contenu(bureau, u"traductions.js"),
            TDeclarationProjetHttp::ConstruireChaineFichier(u"QL.t={};", u"traductions.js", false, false));
  // A name that is neither a group nor a virtual file gives a null stream, not an empty one.
  EXPECT_EQ(bureau.GetStreamDUrl(u"autre.js"), nullptr);
}

TEST_F(ProjetHttpDebug, SingleFilesAreListedBySourcePathWithOrWithoutTheirDirectoryNumber) {
  FOptions->ActiverRegroupementJS = false;
  FOptions->ActiverRegroupementCss = false;
  // Without the image check the missing image of b/c.css goes unreported, hence the empty message
  // list below.
  const std::unique_ptr<TProjetHttpDebug> projet = Projet(false);
  TStringList erreurs;
  projet->Construire(erreurs);
  EXPECT_EQ(LignesListe(erreurs), std::vector<String>{});
  TEspaceHttpDebug& bureau = Espace(*projet, u"bureau");
  TEspaceHttpDebug& tablette = Espace(*projet, u"tablette");
  TListeUrlsFichiers liste;
  bureau.RemplirListeUrlsJS(&liste, u"default", u"fr");
  // Dependencies come before the file that needs them, with the virtual file ahead of all.
  // graphe.js is missing here because it belongs to the deferred group.
  EXPECT_EQ(Urls(liste),
            (std::vector<String>{u"traductions.js", u"NamespaceQL.js", u"commun/outils.js", u"bureau.js"}));
  // An ASSERT, since the checks below index into the list.
  ASSERT_EQ(liste.size(), 4u);
  EXPECT_TRUE(liste[2].EstModule);
  EXPECT_FALSE(liste[1].EstModule);
  // The full path is recorded in lower case with backslashes, whatever form the declaration used,
  // so the expected value goes through the same two changes.
  EXPECT_EQ(liste[2].CheminComplet,
            RemplacerTout(EnMinuscules(Utf8VersString((FDossier.Chemin() / "src1").string())), u"/", u"\\") +
                u"\\commun\\outils.js");
  liste.clear();
  bureau.RemplirListeUrlsCss(&liste, u"default");
  EXPECT_EQ(Urls(liste), std::vector<String>{u"out/b/c.css"});

  // The namespace module ends with the debug line, then, in a mobile space,
  // the mobile line.
  EXPECT_EQ(Contenu(bureau, u"NamespaceQL.js"), u"/*[NO_MODULE]*/\nvar QL = QL || {};\r\nQL.estDebug=true;");
  // Asked in lower case although the file is NamespaceQL.js: the lookup ignores case. The mobile
  // line comes after the debug line, with no line end behind it.
  EXPECT_EQ(Contenu(tablette, u"namespaceql.js"),
            u"/*[NO_MODULE]*/\nvar QL = QL || {};\r\nQL.estDebug=true;\r\nQL.estMobile=true;");
  EXPECT_TRUE(Contenu(bureau, u"commun\\outils.js").starts_with(u"QL.fModule("));
  // A style sheet described under b\c.css answers a\b\c.css.
  EXPECT_EQ(Contenu(bureau, u"out\\b\\c.css"), u".b { background: url(FichiersRessource/Absente.png); }\n");
  EXPECT_EQ(Contenu(bureau, u"a\\b\\c.css"), u".b { background: url(FichiersRessource/Absente.png); }\n");
  EXPECT_TRUE(bureau.ExisteFichierDIdentifiant(u"a\\b\\c.css"));

  // Changed after the build on the same project: the directory number is applied when URLs are
  // listed and resolved, so no new build is needed.
  FOptions->AvecNumeroRepertoireUrlJS = true;
  liste.clear();
  tablette.RemplirListeUrlsJS(&liste, u"default", u"fr");
  // The number identifies the source folder and runs against the order of the declaration here:
  // src1, declared first, is 2, and src2 is 1.
  EXPECT_EQ(Urls(liste), (std::vector<String>{u"2/NamespaceQL.js", u"1/tablette.js"}));
  EXPECT_TRUE(tablette.ExisteFichierDIdentifiant(u"1\\tablette.js"));
  EXPECT_NE(Contenu(tablette, u"1\\tablette.js").find(u"require('NamespaceQL')"), String::npos);
}

TEST_F(ProjetHttpDebug, AnEmptyVirtualScriptIsServedAsEmpty) {
  // The list is not empty, so Projet does not substitute its default script; only the text and the
  // checksum are empty.
  const std::unique_ptr<TProjetHttpDebug> projet =
      Projet(false, {Creer<TFichierVirtuelFixe>(u"traductions.js", u"", u"")});
  TStringList erreurs;
  projet->Construire(erreurs);
  // An empty script is answered with a placeholder comment, so the caller gets a stream with text
  // in it. The capital in the URL again shows a lookup without case.
  EXPECT_EQ(Contenu(Espace(*projet, u"bureau"), u"Traductions.js"), u"// empty");
}

TEST_F(ProjetHttpDebug, ResourcesAreServedFromTheListAndTypeScriptSourcesOnlyClaimed) {
  // A compiled script, its map and its source.
  Ecrire("src1/out/ts/app.js", "module.exports = 1;\n//# sourceMappingURL=app.js.map\n");
  Ecrire("src1/out/ts/app.js.map", "{}");
  Ecrire("src1/app.ts", "export = 1;\n");
  // Replaces the bureau.js of SetUp before the project is created, so that the build meets the
  // compiled script and the helper that names the logo.
  Ecrire("src1/bureau.js", "require('app');\nrequire('commun/outils.js');\n");
  const std::unique_ptr<TProjetHttpDebug> projet = Projet(false);
  TStringList erreurs;
  projet->Construire(erreurs);
  ASSERT_TRUE(projet->GetRessources().contains(u"images\\logo.png"));
  ASSERT_TRUE(projet->GetRessources().contains(u"app.ts"));
  // A leftover value is passed in to prove that the call overwrites it: the debug form has no
  // checksum to give for a resource and clears the parameter.
  String crc = u"ancien";
  EXPECT_TRUE(projet->ExisteRessourceDUrl(u"Images/Logo.png", crc));
  EXPECT_TRUE(crc.empty());
  const std::unique_ptr<TStream> logo = projet->GetRessourceDUrl(u"images\\logo.png");
  ASSERT_NE(logo, nullptr);
  // The size is 13 bytes: 8 of signature and 5 of "image".
  EXPECT_EQ(logo->GetSize(), static_cast<int64_t>(kPng.size()));

  // The browser's TypeScript sources: every one claimed with the option on,
  // served only when it is a resource, found directly or past its directory
  // number.
  struct Cas {
    // Existe is the expected answer of ExisteRessourceDUrl and Servi tells whether
    // GetRessourceDUrl must return a stream. The two differ where a URL is claimed by its type
    // alone.
    const char16_t* Url;
    bool MappingTS;
    bool NumeroRepertoire;
    bool Existe;
    bool Servi;
  };
  // Take 2\app.ts. With both options on, the leading 2 is dropped and app.ts is found. With
  // mapping alone it is claimed by its extension but the number stays, so nothing is served. With
  // the number alone it is not even claimed. The numbered logo is refused in the last row because
  // an image is not one of the mapped source types.
  const Cas cas[] = {
      {u"autre.ts", false, false, false, false},     {u"app.ts", false, false, true, true},
      {u"autre.ts", true, false, true, false},       {u"src\\autre.tsx", true, false, true, false},
      {u"autre.js.map", true, false, true, false},   {u"style.scss", true, false, true, false},
      {u"2\\app.ts", true, false, true, false},      {u"2\\app.ts", true, true, true, true},
      {u"2\\out\\ts\\app.js.map", true, true, true, true},    {u"2\\app.ts", false, true, false, false},
      {u"2\\images\\logo.png", true, true, false, false},
  };
  for (const Cas& c : cas) {
    // One project serves all rows: both options are read at each call, so switching them between
    // rows is enough.
    FOptions->DebugMappingTS = c.MappingTS;
    FOptions->AvecNumeroRepertoireUrlJS = c.NumeroRepertoire;
    SCOPED_TRACE(StringVersUtf8(c.Url) + (c.MappingTS ? " mapping" : "") + (c.NumeroRepertoire ? " numero" : ""));
    EXPECT_EQ(projet->ExisteRessourceDUrl(c.Url, crc), c.Existe);
    EXPECT_EQ(projet->GetRessourceDUrl(c.Url) != nullptr, c.Servi);
  }
}

TEST_F(ProjetHttpDebug, AMissingDeclarationLeavesTheProjectUninitialisedAndTheNextBuildBuildsAll) {
  fs::remove(FDossier.Chemin() / "main.xml");
  const std::unique_ptr<TProjetHttpDebug> projet = Projet(false);
  TStringList erreurs;
  projet->Construire(erreurs);
  EXPECT_FALSE(projet->EstInitialise());
  ASSERT_GE(erreurs.Count(), 1);
  // Only the last message is compared, so others may precede it without breaking the test.
  EXPECT_EQ(erreurs[erreurs.Count() - 1], u"DEBUG : le fichier xml source n'est pas trouvé " + Declaration());
  EXPECT_TRUE(projet->GetEspaces().empty());

  erreurs.Clear();
  // A refresh on a project that never loaded reports the same cause under its own prefix, which
  // names the space.
  projet->ActualiserEspace(u"bureau", &erreurs);
  ASSERT_GE(erreurs.Count(), 1);
  EXPECT_EQ(erreurs[erreurs.Count() - 1],
            u"DEBUG : actualisation espace bureau : le fichier xml source n'est pas trouvé " + Declaration());

  // The same project object is built again once the file is back, showing that the failed attempt
  // left nothing that prevents a full build.
  EcrireDeclaration();
  erreurs.Clear();
  projet->Construire(erreurs);
  EXPECT_TRUE(projet->EstInitialise());
  EXPECT_EQ(projet->GetNomsEspaces(), (std::vector<String>{u"bureau", u"tablette"}));
}

TEST_F(ProjetHttpDebug, ARefreshRebuildsTheOneSpaceAskedFromAFreshReadOfItsSources) {
  const std::unique_ptr<TProjetHttpDebug> projet = Projet(true);
  TStringList erreurs;
  projet->Construire(erreurs);
  // Kept for comparing addresses only. After the refresh the old bureau object must not be read
  // through this pointer.
  const TEspaceHttp* bureauAvant = projet->GetEspaceDeNom(u"bureau");
  const TEspaceHttp* tabletteAvant = projet->GetEspaceDeNom(u"tablette");
  Ecrire("src1/nouveau.js", "module.exports = 'nouveau';\n");
  // The new text drops b/c.css along with the helper, so the sheet with the missing image is out
  // of the space and the image check has nothing to report.
  Ecrire("src1/bureau.js", "require('NamespaceQL');\nrequire('nouveau');\nmodule.exports = {};\n");
  erreurs.Clear();
  projet->ActualiserEspace(u"Bureau", &erreurs);
  // A refresh checks the images again.
  EXPECT_EQ(LignesListe(erreurs), std::vector<String>{});
  // Same address as before: the space that was not asked for is neither rebuilt nor moved.
  EXPECT_EQ(projet->GetEspaceDeNom(u"tablette"), tabletteAvant);
  const TEspaceHttp* bureau = projet->GetEspaceDeNom(u"bureau");
  EXPECT_NE(bureau, bureauAvant);
  EXPECT_TRUE(bureau->GetListeFichiersJS().Contains(u"nouveau"));
  // The module list comes from a fresh start, not from additions to the old one, so a module no
  // longer required disappears.
  EXPECT_FALSE(bureau->GetListeFichiersJS().Contains(u"outils"));
  // The rebuilt space takes back its place in the order; it is not appended after tablette.
  EXPECT_EQ(projet->GetNomsEspaces(), (std::vector<String>{u"bureau", u"tablette"}));
  // A space the declaration does not have is left alone.
  projet->ActualiserEspace(u"inconnu", &erreurs);
  EXPECT_EQ(projet->GetNomsEspaces(), (std::vector<String>{u"bureau", u"tablette"}));
}

// What node prints running AScript (standard output and error).
std::string Node(const fs::path& AScript, int& AStatut) {
  platform::TProcessusEnfant node("/usr/bin/env", {"env", "node", AScript.string()}, true);
  // The output is read to its end before waiting, so the child cannot stay blocked on a full pipe
  // while this side waits for its exit. Each line gets a plain "\n" back.
  std::string sortie;
  while (std::optional<std::string> ligne = node.LireLigne()) sortie += *ligne + "\n";
  AStatut = node.Attendre();
  return sortie;
}

// Obfuscation on: the grouped script still runs, in node, to what the clear
// text prints. The loader's module registry is stood in for.
TEST_F(ProjetHttpDebug, AnObfuscatedGroupStillRunsToTheClearTextsResult) {
  Ecrire("src2/aide.js", "/*[NO_MODULE]*/\n// Helper of the computation.\nfunction aide(n) {\n"
                         "  assert(n >= 0, 'positif');\n  return n * n; /* square */\n}\n");
  // The sum is 0 + 1 + 4 + 9 + 16 = 30, the value expected from both runs.
  Ecrire("src2/calcul.js", "require('aide');\n/* Sum of squares. */\nvar total = 0;\n"
                           "for (var i = 0; i < 5; i++) {\n  total += aide(i);   // step\n}\n"
                           "console.log('total=' + total + ' ' + typeof module);\n");
  EcrireDeclaration("<espace nom=\"Calcul\" valeur=\"7\"><require>calcul.js</require></espace>");
  // Clear text still calls assert, so the harness defines it. Its fModule runs each module at once
  // with a require that returns an empty object; aide() is reachable because its NO_MODULE file
  // stays at top level.
  const std::string harnais =
      "function assert(c, m) { if (!c) throw new Error(m); }\n"
      "var QL = { fModule: function (m) { var module = { exports: {} };"
      " m.f(module.exports, function () { return {}; }, module, globalThis); } };\n";
  String textes[2];
  for (const bool offuscation : {false, true}) {
    FOptions->Offuscateur.ActiverOffuscateurJs = offuscation;
    FOptions->Offuscateur.SupprimerCommentaires = offuscation;
    FOptions->Offuscateur.SupprimerCaracteresInutile = offuscation;
    FOptions->Offuscateur.SupprimerAssert = offuscation;
    // A new project for each pass, created after the options are set, so neither pass can reuse
    // text prepared under the other setting.
    const std::unique_ptr<TProjetHttpDebug> projet = Projet(false);
    TStringList erreurs;
    projet->Construire(erreurs);
    textes[offuscation] = Contenu(Espace(*projet, u"calcul"), u"calcul.js");
  }
  // Shorter alone would not prove much, so the next checks look for a word found only in a comment
  // and for the assert call, both of which must be gone.
  EXPECT_LT(textes[1].size(), textes[0].size());
  EXPECT_EQ(textes[1].find(u"square"), String::npos);
  EXPECT_EQ(textes[1].find(u"assert("), String::npos);
  std::string sorties[2];
  for (int i = 0; i < 2; ++i) {
    Ecrire("script.js", harnais + StringVersUtf8(textes[i]));
    // Starts at -1 so that a status left unset cannot pass for success.
    int statut = -1;
    sorties[i] = Node(FDossier.Chemin() / "script.js", statut);
    EXPECT_EQ(statut, 0) << sorties[i];
  }
  EXPECT_EQ(sorties[0], "total=30 object\n");
  // Compared with the clear run as well as with the literal above, since what matters is that both
  // texts behave alike.
  EXPECT_EQ(sorties[1], sorties[0]);
}

// The compiler named by the declaration: a stand-in script that notes its
// arguments, then fails, or outlives the wait (shortened here) with a
// grandchild of its own. The build goes on either way.
TEST_F(ProjetHttpDebug, TheTypeScriptCompilerRunsFirstAndNeitherItsFailureNorItsTimeOutStopsTheBuild) {
  FOptions->CompilationTSDemarrage = true;
  const fs::path racine = FDossier.Chemin();
  // The folder name contains a space on purpose: a command line split on spaces would cut the
  // configuration path in two.
  Ecrire("mon dossier/tsconfig.json", "{}");
  const std::string arguments = (racine / "arguments.txt").string();
  const std::string pid = (racine / "pid.txt").string();
  // The first script writes one argument per line and exits with 3, which the message must repeat.
  // The second starts a sleep in the background, notes its process number and waits, so it is
  // still running when the delay ends; its message must carry 1460.
  const struct {
    std::string Corps;
    int32_t Code;
  } cas[] = {
      {"for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + arguments + "'\nexit 3\n", 3},
      {"sleep 600 &\necho $! > '" + pid + "'\nwait\n", 1460},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Code);
    const fs::path compilateur = racine / "compilateur.sh";
    Ecrire("compilateur.sh", "#!/bin/sh\n" + c.Corps);
    // The script is started as a program of its own, so it needs the execute permission, which a
    // newly written file does not have.
    fs::permissions(compilateur, fs::perms::owner_all);
    EcrireDeclaration("<compilateurTS>" + compilateur.string() + "</compilateurTS><tsconfig>" +
                      (racine / "mon dossier" / "tsconfig.json").string() + "</tsconfig>");
    const std::unique_ptr<TProjetHttpDebug> projet = Projet(false);
    // Must come before Construire, because the compiler is run and waited for inside the build.
    projet->SetDelaiCompilationTS(300);
    TStringList erreurs;
    projet->Construire(erreurs);
    // Exactly one message per run, with the code and the declaration's path; the spaces are then
    // checked to show that the build went on.
    EXPECT_EQ(LignesListe(erreurs),
              std::vector<String>{Format(u"Echec compilation TS avec code : %d - projet : %s", c.Code, Declaration())});
    EXPECT_TRUE(projet->EstInitialise());
    EXPECT_EQ(projet->GetNomsEspaces(), (std::vector<String>{u"bureau", u"tablette"}));
  }
  // One argument each, the configuration whole and without quotes.
  EXPECT_EQ(test::ContenuFichier(arguments), "-b\n" + (racine / "mon dossier" / "tsconfig.json").string() + "\n");
  // Written by the second script. The grandchild would sleep for 600 seconds by itself, so seeing
  // it end within the wait shows that the time-out stops the descendants as well as the compiler.
  const std::string petitEnfant = test::ContenuFichier(pid);
  ASSERT_FALSE(petitEnfant.empty());
  EXPECT_TRUE(platform::AttendreFinProcessus(static_cast<uint32_t>(std::stoul(petitEnfant)), 10000));
}

TEST_F(ProjetHttpDebug, ACompilerThatCannotStartIsReportedByItsMessage) {
  FOptions->CompilationTSDemarrage = true;
  Ecrire("tsconfig.json", "{}");
  // The compiler path names a file that was never written, so the start itself fails and there is
  // no exit code to report.
  EcrireDeclaration("<compilateurTS>" + (FDossier.Chemin() / "absent").string() + "</compilateurTS><tsconfig>" +
                    (FDossier.Chemin() / "tsconfig.json").string() + "</tsconfig>");
  const std::unique_ptr<TProjetHttpDebug> projet = Projet(false);
  TStringList erreurs;
  projet->Construire(erreurs);
  ASSERT_EQ(erreurs.Count(), 1);
  // The start and the end are checked apart because the reason between them comes from the system
  // and may vary.
  EXPECT_TRUE(erreurs[0].starts_with(u"Echec compilation TS avec message : ")) << StringVersUtf8(erreurs[0]);
  EXPECT_TRUE(erreurs[0].ends_with(u" - projet : " + Declaration()));
  EXPECT_TRUE(projet->EstInitialise());
  // Without the option the compiler is not run at all.
  FOptions->CompilationTSDemarrage = false;
  // The declaration still names the absent compiler, so an empty message list can only mean that
  // no start was attempted.
  const std::unique_ptr<TProjetHttpDebug> sansCompilation = Projet(false);
  erreurs.Clear();
  sansCompilation->Construire(erreurs);
  EXPECT_EQ(erreurs.Count(), 0);
}

// The safe form: only files of the declaration's scan are ever opened. The
// canaries beside the source folders are watched: not one open.
TEST_F(ProjetHttpDebug, URLsOutsideTheSourceFoldersAnswerNoneAndTheCanariesStayUnopened) {
  // The watch is set up before any project exists, so opens made during the build count as well as
  // those made while answering URLs. Non-blocking mode lets the final read return at once when no
  // event is queued.
  const int veille = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(veille, 0);
  for (const char* canari : {"canari.txt", "canari.js", "canari.css"})
    ASSERT_GE(inotify_add_watch(veille, (FDossier.Chemin() / canari).c_str(), IN_OPEN | IN_ACCESS), 0);
  const String racine = Utf8VersString(FDossier.Chemin().string());
  std::vector<String> urls;
  // Each canary is asked for in 16 forms: parent steps at several depths, percent-encoded dots and
  // separators, absolute, drive and server paths, and the bare name. With three canaries and the
  // URL added below that makes 49.
  for (const char16_t* nom : {u"canari.txt", u"canari.js", u"canari.css"}) {
    const String canari(nom);
    for (const String& url : {u"..\\" + canari, u"..\\..\\" + canari, u"1\\..\\..\\" + canari,
                              u"b\\..\\..\\" + canari, u"%2e%2e\\" + canari, u"..%2f" + canari, u"..%5c" + canari,
                              racine + u"/" + canari, RemplacerTout(racine, u"/", u"\\") + u"\\" + canari,
                              u"\\" + canari, u"c:\\" + canari, u"\\\\serveur\\" + canari,
                              u"src1\\..\\" + canari, u"2\\..\\" + canari, canari, u"out\\css\\..\\..\\" + canari})
      urls.push_back(url);
  }
  // This one leads to a real source that the project does know, so it shows that the form of the
  // path is refused, not just an unknown target.
  urls.push_back(u"..\\src1\\bureau.js");
  // The two passes take different lookup paths: first groups, then single files with directory
  // numbers and source mapping on, where more URLs are claimed.
  for (const bool regroupement : {true, false}) {
    FOptions->ActiverRegroupementJS = regroupement;
    FOptions->ActiverRegroupementCss = regroupement;
    FOptions->AvecNumeroRepertoireUrlJS = !regroupement;
    FOptions->DebugMappingTS = !regroupement;
    const std::unique_ptr<TProjetHttpDebug> projet = Projet(false);
    TStringList erreurs;
    projet->Construire(erreurs);
    for (const String& url : urls) {
      String crc;
      EXPECT_EQ(projet->GetRessourceDUrl(url), nullptr) << StringVersUtf8(url);
      EXPECT_FALSE(projet->ExisteRessourceDUrl(url, crc)) << StringVersUtf8(url);
      // Each space is asked as well as the project, since resources and files of spaces are looked
      // up separately.
      for (const std::unique_ptr<TEspaceHttp>& espace : projet->GetEspaces()) {
        EXPECT_EQ(espace->GetStreamDUrl(url), nullptr) << StringVersUtf8(url);
        EXPECT_FALSE(espace->ExisteFichierDIdentifiant(url)) << StringVersUtf8(url);
      }
    }
  }
  char evenements[4096];
  // An empty queue makes the non-blocking read return -1; a single open or read of a canary would
  // make it return a positive byte count.
  EXPECT_LT(read(veille, evenements, sizeof evenements), 0) << "a canary was opened";
  close(veille);
}

}  // namespace
}  // namespace ql::test_ProjetHttpDebug
