/*
 * Runs the development loader of project declarations over a real folder tree built for each test,
 * after checking its resource naming and module wrapping on plain strings. A test writes main.xml,
 * constructs TDeclarationProjetHttp on it and calls Start, which reads the XML, scans the source
 * folders and then calls the translation generator; lookups and lists are asked for only after
 * that. Scripts are read later, when one of their lists is first requested. Problems the loader
 * can live with go to the TStringList handed to the constructor, so several tests note its count
 * after Start before provoking another message.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/base/ListeChaines.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/objets/ObjetInterfacable.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "web/DeclarationProjetHttp.h"

namespace ql::test_DeclarationProjetHttp {
namespace {

namespace fs = std::filesystem;

// Converts a whole list to UTF-8 so that one comparison covers its count, order and texts, and a
// failure prints them legibly.
std::vector<std::string> Textes(const TStringList& AListe) {
  std::vector<std::string> textes;
  for (int i = 0; i < AListe.Count(); ++i) textes.push_back(StringVersUtf8(AListe[i]));
  return textes;
}

// ---- Resource names and module texts ----

TEST(DeclarationProjetHttp, GetNomRCTurnsAPathIntoItsResourceName) {
  // The folder "wwwroot\" is removed wherever it occurs, but only in lower case, so the match
  // comes before the change to capitals. A dot and a backslash both become "_", which means
  // "a\b.js" and "a.b.js" share one resource name. In "c++\x+y.js" each plus gives "_PLUS_" and
  // the backslash a further "_", hence the doubled underscores.
  const struct {
    const char16_t* Fichier;
    const char16_t* Instance;
    const char16_t* Nom;
  } cas[] = {
      {u"es6-promise.auto.min.js", u"Web", u"WEB_ES6_MOINS_PROMISE_AUTO_MIN_JS"},
      {u"declarationProjets_WebAdminControleur.json", u"Web", u"WEB_DECLARATIONPROJETS_WEBADMINCONTROLEUR_JSON"},
      {u"wwwroot\\Admin\\wwwroot\\a.js", u"Web", u"WEB_ADMIN_A_JS"},
      {u"WWWROOT\\Admin\\a.js", u"Web", u"WEB_WWWROOT_ADMIN_A_JS"},
      {u"c++\\x+y.js", u"Web", u"WEB_C_PLUS__PLUS__X_PLUS_Y_JS"},
      {u"a\\b.js", u"Web", u"WEB_A_B_JS"},
      {u"a.b.js", u"Web", u"WEB_A_B_JS"},
      {u"images\\éte.png", u"Web", u"WEB_IMAGES_ÉTE_PNG"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Fichier));
    EXPECT_EQ(TDeclarationProjetHttp::GetNomRC(c.Fichier, c.Instance), c.Nom);
  }
}

TEST(DeclarationProjetHttp, FindsAnEmbeddedFileByItsResourceNameInAnyCase) {
  std::span<const uint8_t> octets;
  // Asserted rather than expected, because the comparison below needs the bytes that this call
  // sets.
  ASSERT_TRUE(TDeclarationProjetHttp::TryGetRessource(u"es6-promise.auto.min.js", kInstanceRessourcesWeb, octets));
  std::ifstream fichier(DossierFixtures() / "web" / "ressources" / "es6-promise.auto.min.js", std::ios::binary);
  // The extra parentheses around the first argument keep this line from being parsed as a function
  // declaration.
  const std::string attendu((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(octets.data()), octets.size()), attendu);
  EXPECT_FALSE(TDeclarationProjetHttp::TryGetRessource(u"es6-promise.auto.js", kInstanceRessourcesWeb, octets));
}

TEST(DeclarationProjetHttp, ConstruireChaineFichierWrapsAScriptAsAModule) {
  // Outside production the wrapper adds 'use strict'; unless the text already opens with the
  // double-quoted form; the single-quoted form is not recognised and ends up twice. It also adds a
  // line break before the closing brace, without which a final // comment in the script would
  // swallow that brace. In production neither is added.
  const struct {
    const char16_t* Contenu;
    bool PourProd;
    const char16_t* Module;
  } cas[] = {
      {u"\"use strict\";x();", false,
       u"QL.fModule({f:function(exports,require,module,global){\"use strict\";x();\r\n},fn:'vues/page.js'});"},
      {u"'use strict';x();", false,
       u"QL.fModule({f:function(exports,require,module,global){'use strict';'use strict';x();\r\n},"
       u"fn:'vues/page.js'});"},
      {u"x();", false,
       u"QL.fModule({f:function(exports,require,module,global){'use strict';x();\r\n},fn:'vues/page.js'});"},
      {u"x();", true, u"QL.fModule({f:function(exports,require,module,global){x();},fn:'vues/page.js'});"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Contenu));
    // The third argument must not change the module text, so both values are tried against the
    // same expectation.
    for (const bool initiateur : {false, true})
      EXPECT_EQ(TDeclarationProjetHttp::ConstruireChaineFichier(c.Contenu, u"vues\\page.js", initiateur, c.PourProd),
                c.Module);
  }
}

TEST(DeclarationProjetHttp, TypeRequireGetNomAddsTheExtensionWhenAsked) {
  TypeRequire require;
  require.NomRacine = u"vues\\page";
  EXPECT_EQ(require.GetNom(false), u"vues\\page");
  EXPECT_EQ(require.GetNom(true), u"vues\\page.js");
}

// ---- The development loader over a fixture tree ----

// Told of every registration, renaming and generation.
class TGenerationEspion : public TImplemente<TObjetInterfacable, ITraitementGenerationRequire,
                                             ITraitementGenerationTraduction> {
 public:
  TGenerationEspion() : TImplemente(true) {}

  // Records the identifier as it stands at registration; a later renaming shows up in Renommes and
  // leaves this entry alone.
  void FichierAjoute(TDescriptionFichierEtRequire& /*ADescription*/, const String& AIdentifiant) override {
    Ajoutes.push_back(StringVersUtf8(AIdentifiant));
  }
  void FichierRenomme(const String& AIdentifiant, const String& ANouvelIdentifiant) override {
    Renommes.push_back(StringVersUtf8(AIdentifiant) + " -> " + StringVersUtf8(ANouvelIdentifiant));
  }
  // The returned entry encodes what the loader passed in, so a test can check the arguments
  // through the result: "@3" means three source folders were received, and NoMinification means
  // the lookup callback works.
  std::vector<TypeRequire> GenererRequires(const String& AIdentifiant, TDescriptionFichierEtRequire& /*ADescription*/,
                                           const TypeListe<String>& AListeChemins,
                                           const TDictionnaireFichiersProjetHttp& /*AListeFichiers*/,
                                           const TFonctionRechercheIdentifiantHttp& ARecherche) override {
    TDescriptionFichierEtRequire* trouve = nullptr;
    bool extension = false;
    TypeRequire require;
    require.NomRacine = AIdentifiant + u"@" + String(AListeChemins.Nombre() == 3 ? u"3" : u"?");
    // "app" exists only as app.js, so the lookup must both succeed and report that it added the
    // extension; either failure gives false.
    require.NoMinification = ARecherche(u"app", true, trouve, extension) && extension;
    return {require};
  }
  // The list is stored before the possible exception, so it can be inspected even when Lever is
  // set.
  void Generer(const std::vector<String>& AFichiers) override {
    Traductions = AFichiers;
    if (Lever) throw Exception(u"traduction impossible");
  }

  std::vector<std::string> Ajoutes;
  std::vector<std::string> Renommes;
  std::vector<String> Traductions;
  // Must be set before Start, since that is when Generer gets called.
  bool Lever = false;
};

// A copy of the fixture tree in a temporary folder, with its declaration
// written there, a link from src1 to itself and a named pipe.
class DeclarationProjetHttpArbre : public ::testing::Test {
 protected:
  // The link makes src1 contain itself, so a scan that followed links would meet the same files
  // again and again. Opening a named pipe for reading blocks until a writer appears, so a loader
  // that opened it like a file would hang the test. tsconfig.json lies outside src1 and src2 and
  // does not show up among the scanned files.
  void SetUp() override {
    fs::copy(DossierFixtures() / "web" / "projet", Racine(), fs::copy_options::recursive);
    fs::create_directory_symlink(Racine() / "src1", Racine() / "src1" / "boucle");
    ASSERT_EQ(mkfifo((Racine() / "src1" / "tube").c_str(), 0600), 0);
    std::ofstream(Racine() / "tsconfig.json") << "{}";
  }

  fs::path Racine() const { return FDossier.Chemin(); }
  String Chemin(const fs::path& AChemin) const { return Utf8VersString(AChemin.string()); }
  // A full path in the declarations' form, lower case.
  String Complet(const std::string& ARelatif) const {
    // Example: with the tree in /tmp/X1, "src2/page.js" gives "\tmp\x1\src2\page.js".
    String chemin = EnMinusculesTest(Chemin(Racine() / ARelatif));
    for (char16_t& c : chemin)
      if (c == u'/') c = u'\\';
    return chemin;
  }
  static String EnMinusculesTest(String ATexte) {
    for (char16_t& c : ATexte)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return ATexte;
  }

  // Each call overwrites the same main.xml, so a declaration must be started before the next one
  // is written. The temporary stream is closed at the end of its statement, which puts the content
  // on disk before the path is returned.
  String EcrireDeclaration(const std::string& AContenu) const {
    const fs::path chemin = Racine() / "main.xml";
    std::ofstream(chemin, std::ios::binary) << AContenu;
    return Chemin(chemin);
  }

  // Apart from valid entries, the text holds cases the loader must cope with: a tsconfig that does
  // not exist, a css path three levels deep, a third folder already covered by the first, and an
  // empty element and a comment among the requires of a space. Folders are written as absolute
  // paths because the tree's place is known only at run time.
  std::string DeclarationComplete() const {
    const std::string r = Racine().string();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<declarations>\n"
           "<identifiant>console</identifiant>\n"
           "<exclusion>\\Exclu</exclusion>\n<exclusion>\\</exclusion>\n<exclusion>Secret.js</exclusion>\n"
           "<nomini>NoMini</nomini>\n"
           "<cheminCssRegroupement>out\\css\\trop\\</cheminCssRegroupement>\n"
           "<compilateurTS>tsc</compilateurTS>\n"
           "<tsconfig>" + r + "/absent/tsconfig.json</tsconfig>\n<tsconfig>" + r + "/tsconfig.json</tsconfig>\n"
           "<chemin>" + r + "/src1</chemin>\n<chemin>" + r + "/src2</chemin>\n<chemin>" + r + "/src1/commun</chemin>\n"
           "<espace nom=\"Bureau\" valeur=\"2\"><require nom=\"ext\">app.js</require><vide/><!-- rien -->"
           "<require>page</require></espace>\n"
           "<espace nom=\"Mobile\" valeur=\"5\" espaceMobile=\"1\"/>\n"
           "</declarations>\n";
  }

  // GoogleTest builds a new fixture object for each test, so changes made to the tree by one test
  // are not seen by another.
  TDossierTemporaireTest FDossier;
};

TEST_F(DeclarationProjetHttpArbre, ScansTheSourceFoldersAndNamesEveryFile) {
  TStringList messages;
  const IPtr<TGenerationEspion> espion = Creer<TGenerationEspion>();
  // The same spy serves as both generators, so registrations and the translation call are recorded
  // in one object.
  TDeclarationProjetHttp declaration(EcrireDeclaration(DeclarationComplete()), messages, espion, espion);
  ASSERT_TRUE(declaration.Start());

  std::vector<std::string> identifiants;
  for (const auto& [identifiant, description] : declaration.ListeFichiers())
    identifiants.push_back(StringVersUtf8(identifiant));
  // Never ".bak", excluded names or folders, the pipe, nor anything through
  // the link; the files of the overlapping third folder once; the three
  // "dup.js" under their relative paths.
  EXPECT_EQ(identifiants, (std::vector<std::string>{"a\\dup.js", "app.js", "app.js.map", "b\\dup.js", "c\\dup.js",
                                                     "lecture.js", "lib.js", "outils.js", "page.js"}));
  EXPECT_TRUE(declaration.ListeDoublons().IsEqual({String(u"dup.js")}));
  // The first dup.js is registered under its bare name. When the second one turns up, the first is
  // renamed to its relative path and the newcomers go in directly as "b\dup.js" and "c\dup.js";
  // hence one renaming for three files.
  EXPECT_EQ(espion->Renommes, (std::vector<std::string>{"dup.js -> a\\dup.js"}));
  // Scan order, unlike the sorted order of ListeFichiers above. A directory listing has no
  // guaranteed order, so this holds only if the loader orders the entries itself. The spy receives
  // "Page.js" with the case found on disk, while the key in the list is "page.js".
  EXPECT_EQ(espion->Ajoutes, (std::vector<std::string>{"dup.js", "app.js", "app.js.map", "b\\dup.js", "c\\dup.js",
                                                        "outils.js", "lecture.js", "lib.js", "Page.js"}));
  ASSERT_EQ(espion->Traductions.size(), 9u);
  EXPECT_EQ(espion->Traductions.back(), Complet("src2/page.js"));

  const TDescriptionFichierEtRequire& outils = *declaration.ListeFichiers().at(u"outils.js");
  // The file lies under both the first and the third source folder; it belongs to the first one
  // that reached it, and its relative path starts from there.
  EXPECT_EQ(outils.IndiceRepertoire, 0);
  EXPECT_EQ(outils.CheminRelatifCasse, u"commun\\outils.js");
  EXPECT_EQ(outils.CheminComplet, Complet("src1/commun/outils.js"));
  const TDescriptionFichierEtRequire& page = *declaration.ListeFichiers().at(u"page.js");
  EXPECT_EQ(page.IndiceRepertoire, 1);
  EXPECT_EQ(page.CheminRelatifCasse, u"Page.js");
  // Only the end is compared, because the start depends on the temporary folder.
  EXPECT_TRUE(page.CheminCompletCasse.ends_with(u"\\src2\\Page.js"));
  EXPECT_TRUE(declaration.ListeFichiers().at(u"lib.js")->NoMinification);
  EXPECT_FALSE(page.NoMinification);

  EXPECT_EQ(declaration.Identifiant(), u"console");
  EXPECT_EQ(declaration.CheminCssRegroupement(), u"out\\css\\trop\\");
  EXPECT_EQ(declaration.CompilateurTSXml(), u"tsc");
  ASSERT_EQ(declaration.TSConfigsXml().Nombre(), 1);
  // Just the existing tsconfig is kept, in quotes and with its slashes and case untouched, unlike
  // the scanned paths.
  EXPECT_EQ(declaration.TSConfigsXml()[0], u"\"" + Chemin(Racine() / "tsconfig.json") + u"\"");
  EXPECT_EQ(declaration.ListeChemins().Nombre(), 3);
  EXPECT_TRUE(declaration.IdentifiantsVirtuels().IsEqual({String(u"imagesconnexion.js"), String(u"traductions.js")}));
  // Neither problem stops the loading: the css path is still stored as written, and the missing
  // tsconfig is simply left out. Duplicate names cause no message here; they are told through
  // ListeDoublons.
  EXPECT_EQ(Textes(messages),
            (std::vector<std::string>{"Le chemin css doit avoir la même profondeur que C_RepertoireOutCSS",
                                      "projet \"console\" avec tsconfig introuvable - \"" + Racine().string() +
                                          "/absent/tsconfig.json\" "}));
}

TEST_F(DeclarationProjetHttpArbre, ReadsTheSpacesOfTheDeclaration) {
  TStringList messages;
  // Both generators are optional; the spaces are read without them.
  TDeclarationProjetHttp declaration(EcrireDeclaration(DeclarationComplete()), messages);
  ASSERT_TRUE(declaration.Start());
  const TypeDescriptifEspace bureau = declaration.GetDescriptifEspace(u"BUREAU");
  EXPECT_EQ(bureau.Nom, u"bureau");
  EXPECT_EQ(bureau.Numero, 2u);
  EXPECT_FALSE(bureau.EspaceMobile);
  // Two entries, not four: the empty element and the XML comment inside the space are skipped.
  ASSERT_EQ(bureau.ListeRequires.size(), 2u);
  EXPECT_EQ(bureau.ListeRequires[0].NomGroupe, u"ext");
  EXPECT_EQ(bureau.ListeRequires[0].NomRequire, u"app.js");
  // A require without a "nom" attribute has an empty group name, and its text stays "page", with
  // no extension added at this stage.
  EXPECT_EQ(bureau.ListeRequires[1].NomGroupe, u"");
  EXPECT_EQ(bureau.ListeRequires[1].NomRequire, u"page");
  EXPECT_TRUE(declaration.GetDescriptifEspace(u"mobile").EspaceMobile);
  // An unknown space raises nothing: it comes back as a descriptor with an empty name, no requires
  // and number 0. The lookup by number likewise returns an empty name.
  const TypeDescriptifEspace absent = declaration.GetDescriptifEspace(u"absent");
  EXPECT_TRUE(absent.Nom.empty() && absent.ListeRequires.empty());
  EXPECT_EQ(absent.Numero, 0u);
  EXPECT_EQ(declaration.GetNomDeNumero(5), u"mobile");
  EXPECT_EQ(declaration.GetNomDeNumero(9), u"");
}

TEST_F(DeclarationProjetHttpArbre, FindsAFileByIdentifierOrRelativePath) {
  TStringList messages;
  TDeclarationProjetHttp declaration(EcrireDeclaration(DeclarationComplete()), messages);
  ASSERT_TRUE(declaration.Start());
  // Case and a leading backslash do not matter. The extension is tried for a bare identifier such
  // as "app", but not for a relative path: "commun\outils" finds nothing even when it is allowed.
  // "dup.js" finds nothing because three files share it, so each has to be named by its path.
  const struct {
    const char16_t* Identifiant;
    bool AvecExtension;
    const char16_t* Trouve;  // its relative path; nullptr when none
    bool ExtensionModifiee;
  } cas[] = {
      {u"app", true, u"app.js", true},
      {u"app", false, nullptr, false},
      {u"APP.JS", false, u"app.js", false},
      {u"app.js.map", true, u"app.js.map", false},
      {u"commun\\outils.js", false, u"commun\\outils.js", false},
      {u"\\Commun\\Outils.js", true, u"commun\\outils.js", false},
      {u"commun\\outils", true, nullptr, false},
      {u"dup.js", true, nullptr, false},
      {u"b\\dup.js", false, u"b\\dup.js", false},
      {u"\\c\\dup.js", false, u"c\\dup.js", false},
      // The first of the duplicates, moved after its relative path was noted.
      {u"\\a\\dup.js", false, u"a\\dup.js", false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Identifiant));
    TDescriptionFichierEtRequire* description = nullptr;
    // Starts as true so that the rows expecting false prove the lookup writes it, including when
    // nothing is found.
    bool modifiee = true;
    const bool trouve = declaration.RechercheIdentifiant(c.Identifiant, c.AvecExtension, description, modifiee);
    // Stops the test on a mismatch, since the description is dereferenced below and stays null
    // when nothing was found.
    ASSERT_EQ(trouve, c.Trouve != nullptr);
    EXPECT_EQ(modifiee, c.ExtensionModifiee);
    if (trouve) {
      EXPECT_EQ(description->CheminRelatifCasse, c.Trouve);
    }
  }
}

TEST_F(DeclarationProjetHttpArbre, ReadsAFileOnceWhenItsListsAreFirstAsked) {
  TStringList messages;
  TDeclarationProjetHttp declaration(EcrireDeclaration(DeclarationComplete()), messages);
  ASSERT_TRUE(declaration.Start());
  // Start has already left its own messages, so new ones are counted from here.
  const int avant = messages.Count();
  TDescriptionFichierEtRequire& lecture = *declaration.ListeFichiers().at(u"lecture.js");
  EXPECT_FALSE(lecture.Loaded());
  // Three passes over the lists: if the file were read again on each request, its message would
  // appear more than once and the count below would fail.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(lecture.ListeRequire().size(), 1u);
    EXPECT_EQ(lecture.ListeRequire()[0].NomRacine, u"lent.js");
    ASSERT_EQ(lecture.ListeRessources().size(), 1u);
    EXPECT_TRUE(lecture.ListeGroupesDefer().IsEqual({String(u"lent")}));
    EXPECT_FALSE(lecture.PrivateJS());
  }
  // The unknown option of its one require, reported once.
  ASSERT_EQ(messages.Count(), avant + 1);
  EXPECT_TRUE(messages[avant].starts_with(u"Erreur infos supp require non connue "));

  // A "nomini" file and a file other than a script are never read.
  for (const char16_t* identifiant : {u"lib.js", u"app.js.map"}) {
    TDescriptionFichierEtRequire& description = *declaration.ListeFichiers().at(identifiant);
    EXPECT_TRUE(description.ListeRequire().empty());
    EXPECT_TRUE(description.ListeRessources().empty());
    EXPECT_TRUE(description.ListeGroupesDefer().IsEmpty());
    EXPECT_FALSE(description.PrivateJS());
  }
  EXPECT_EQ(messages.Count(), avant + 1);
  // The opposite value from lecture.js, which shows that the flag is really taken from the script.
  EXPECT_TRUE(declaration.ListeFichiers().at(u"app.js")->PrivateJS());
}

TEST_F(DeclarationProjetHttpArbre, ReportsAScriptGoneSinceTheScan) {
  TStringList messages;
  TDeclarationProjetHttp declaration(EcrireDeclaration(DeclarationComplete()), messages);
  ASSERT_TRUE(declaration.Start());
  const int avant = messages.Count();
  // The entry survives in the list after the file is gone. The failure appears when its requires
  // are first asked for: a message with the lower-case path and an empty list, with no exception.
  fs::remove(Racine() / "src2" / "Page.js");
  TDescriptionFichierEtRequire& page = *declaration.ListeFichiers().at(u"page.js");
  EXPECT_TRUE(page.ListeRequire().empty());
  // at() throws when no message was added, so the test then fails instead of reading past the end.
  EXPECT_EQ(Textes(messages).at(avant), "Erreur lecture fichier : " + StringVersUtf8(Complet("src2/page.js")));
}

TEST_F(DeclarationProjetHttpArbre, HandsTheRequireGeneratorTheDeclarationsLookup) {
  TStringList messages;
  const IPtr<TGenerationEspion> espion = Creer<TGenerationEspion>();
  TDeclarationProjetHttp declaration(EcrireDeclaration(DeclarationComplete()), messages, espion);
  ASSERT_TRUE(declaration.Start());
  // Starts with two entries so that the single one expected afterwards proves that the generator's
  // result replaces the list rather than extending it.
  std::vector<TypeRequire> liste(2);
  declaration.TraitementGenerationRequire(u"page.js", *declaration.ListeFichiers().at(u"page.js"), liste);
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_EQ(liste[0].NomRacine, u"page.js@3");
  EXPECT_TRUE(liste[0].NoMinification);

  TDeclarationProjetHttp sansGenerateur(EcrireDeclaration(DeclarationComplete()), messages);
  ASSERT_TRUE(sansGenerateur.Start());
  // Without a generator the list is left as it was, still holding the entry from the first
  // declaration.
  sansGenerateur.TraitementGenerationRequire(u"page.js", *sansGenerateur.ListeFichiers().at(u"page.js"), liste);
  EXPECT_EQ(liste.size(), 1u);
}

TEST_F(DeclarationProjetHttpArbre, ReportsAFailingTranslationGenerator) {
  TStringList messages;
  const IPtr<TGenerationEspion> espion = Creer<TGenerationEspion>();
  espion->Lever = true;
  TDeclarationProjetHttp declaration(EcrireDeclaration(DeclarationComplete()), messages, nullptr, espion);
  ASSERT_TRUE(declaration.Start());
  // The exception does not escape: Start still returns true, and its text is reported behind the
  // name of the failing step.
  EXPECT_EQ(Textes(messages).back(), "Traduction.Generer : traduction impossible");
}

TEST_F(DeclarationProjetHttpArbre, RefusesADeclarationItCannotRead) {
  TStringList messages;
  // A missing file is told by the return value alone, with no message, unlike the oversized file
  // further down.
  TDeclarationProjetHttp absente(Chemin(Racine() / "absent.xml"), messages);
  EXPECT_FALSE(absente.Start());
  EXPECT_EQ(messages.Count(), 0);

  // A pipe under the name is refused at once, never waited on.
  TDeclarationProjetHttp tube(Chemin(Racine() / "src1" / "tube"), messages);
  EXPECT_FALSE(tube.Start());
  EXPECT_EQ(messages.Count(), 0);

  // The last argument caps the size in bytes, and the full declaration is far longer than 64. The
  // message names the file without its folder.
  TDeclarationProjetHttp tropGrande(EcrireDeclaration(DeclarationComplete()), messages, nullptr, nullptr, 64);
  EXPECT_FALSE(tropGrande.Start());
  EXPECT_EQ(Textes(messages), (std::vector<std::string>{"Echec lecture fichier main.xml"}));
  EXPECT_TRUE(tropGrande.ListeFichiers().empty());

  // A document type declaration is refused by the DOM: the entity naming a
  // file is never expanded.
  messages.Clear();
  // The file really exists, so a parser that expanded the entity would put its content in the
  // identifier or in a message; both are checked.
  std::ofstream(Racine() / "secret.txt") << "contenu secret";
  const String chemin = EcrireDeclaration("<?xml version=\"1.0\"?>\n<!DOCTYPE declarations [<!ENTITY s SYSTEM \"" +
                                          (Racine() / "secret.txt").string() +
                                          "\">]>\n<declarations><identifiant>&s;</identifiant></declarations>\n");
  TDeclarationProjetHttp doctype(chemin, messages);
  EXPECT_FALSE(doctype.Start());
  ASSERT_EQ(messages.Count(), 1);
  // Only the start is fixed, since what follows the colon is the parser's own explanation.
  EXPECT_TRUE(messages[0].starts_with(u"Déclaration de projet " + chemin + u" non chargée : "))
      << Textes(messages)[0];
  EXPECT_EQ(messages[0].find(u"contenu secret"), String::npos);
  EXPECT_TRUE(doctype.Identifiant().empty());
}

TEST_F(DeclarationProjetHttpArbre, ScansFoldersDownToTheDepthBoundOnly) {
  fs::path dossier = Racine() / "profond";
  // Builds one level more than the bound. haut.js goes in the deepest folder still scanned and
  // bas.js, after the loop, in the one below it, so a bound off by one in either direction changes
  // the list of files.
  for (int profondeur = 1; profondeur <= kProfondeurMaxDossiersProjetHttp + 1; ++profondeur) {
    dossier /= "d";
    fs::create_directories(dossier);
    if (profondeur == kProfondeurMaxDossiersProjetHttp) std::ofstream(dossier / "haut.js") << "x();";
  }
  std::ofstream(dossier / "bas.js") << "x();";
  TStringList messages;
  TDeclarationProjetHttp declaration(
      EcrireDeclaration("<declarations><chemin>" + (Racine() / "profond").string() + "</chemin></declarations>"),
      messages);
  ASSERT_TRUE(declaration.Start());
  ASSERT_EQ(declaration.ListeFichiers().size(), 1u);
  EXPECT_EQ(declaration.ListeFichiers().begin()->first, u"haut.js");
  // The folder that is too deep costs a single message, and Start still succeeds with the files
  // above it.
  ASSERT_EQ(messages.Count(), 1);
  EXPECT_TRUE(messages[0].starts_with(u"Dossier trop profond, non parcouru : ")) << Textes(messages)[0];
}

TEST_F(DeclarationProjetHttpArbre, RaisesForAnElementWithoutTextBeforeScanning) {
  const std::string r = Racine().string();
  const struct {
    std::string Elements;
    const char16_t* Message;
  } cas[] = {
      {"<identifiant/>", u"élément \"identifiant\" sans texte"},
      {"<chemin></chemin>", u"élément \"chemin\" sans texte"},
      {"<exclusion/>", u"élément \"exclusion\" sans texte"},
      {"<espace valeur=\"1\"/>", u"espace sans attribut \"nom\""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Elements);
    TStringList messages;
    // A valid source folder comes before the faulty element. The empty file list afterwards
    // therefore shows that the whole declaration is read before the scan begins.
    const String chemin =
        EcrireDeclaration("<declarations><chemin>" + r + "/src1</chemin>" + c.Elements + "</declarations>");
    TDeclarationProjetHttp declaration(chemin, messages);
    EXPECT_EQ(MessageLeve<EDeclarationProjetHttp>([&] { static_cast<void>(declaration.Start()); }),
              u"Déclaration de projet " + chemin + u" : " + c.Message);
    EXPECT_TRUE(declaration.ListeFichiers().empty());
  }

  TStringList messages;
  TDeclarationProjetHttp declaration(
      EcrireDeclaration("<declarations><chemin>" + r +
                        "/src1</chemin><espace nom=\"a\" valeur=\"deux\"/></declarations>"),
      messages);
  // A number that cannot be converted raises EConvertError with the conversion's own text, so
  // unlike the cases above the message does not name the declaration. A caller that catches only
  // EDeclarationProjetHttp would miss it.
  EXPECT_EQ(MessageLeve<EConvertError>([&] { static_cast<void>(declaration.Start()); }),
            u"'deux' n'est pas une valeur entière correcte");
  EXPECT_TRUE(declaration.ListeFichiers().empty());
}

}  // namespace
}  // namespace ql::test_DeclarationProjetHttp
