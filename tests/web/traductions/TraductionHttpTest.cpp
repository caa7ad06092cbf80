/*
 * Checks the translations script as text, from the escaping of one value to the whole content
 * served, and the TypeScript declarations made from the same modules. A test gives a cache a
 * factory; to write a text, the cache calls it for a root block, which writes its own keys, its
 * nested blocks and the modules whose identifiers are among the page's files. The fixtures hold
 * process-wide state (registered application information, debug option, language catalogues) and
 * undo it after each test. The cache tests count factory calls to tell a kept text from a
 * rewritten one.
 */
#include "web/traductions/TraductionHttp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/application/DictionnaireTraductions.h"
#include "framework/base/Format.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/valeurs/Mathematique.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/web/traductions/TraductionsDeTest.h"
#include "web/ProtectionCRCFichierRessource.h"
#include "web/traductions/ModulesTraductionHttp.h"

namespace ql::test_TraductionHttp {
namespace {

// The opening line of a script. With nothing to write, the whole script is this line and a closing
// brace.
constexpr char16_t kEntete[] = u"module.exports.trad = function(a){\r\n";

using test::TBlocRacineDeTest;

// Builds an information without registering it, unlike the fixture's member. Plain TEST cases use
// it, and one of them depends on the process having none registered.
IPtr<IInformationApplication> InformationDeTest() { return test::InformationTraductionsDeTest(); }

// Registers an application information for the modules that read the
// process's own, and puts the debug option back.
class TraductionHttp : public ::testing::Test {
 protected:
  // The debug option is global and changes the text written, so the value found is saved here for
  // TearDown to put back, even after a failed assertion.
  void SetUp() override { FDebug = OptionsLibrairies().debug; }
  void TearDown() override { OptionsLibrairies().debug = FDebug; }

  test::TInformationApplicationEnregistree FEnregistree;
  const IPtr<IInformationApplication> FInformation = FEnregistree.Information;
  bool FDebug = false;
};

// A nested block writing one key and a closing line of its own.
class TBlocImbrique final : public TBlocTraductionHttp {
 protected:
  // Writes its key only when the page has "objetimbrique", which shows that a nested block sees
  // the same file list as its root.
  void ConstruireTraductions() override {
    if (FichierPresent(FListeFichiers, u"ObjetImbrique")) AjouterTraduction(u"imbrique", u"oui");
  }
  String GetTexteFinal() override { return u"// fin imbrique\r\n"; }
};

// A module whose keys are given by a function.
class TModuleDeTest final : public TModuleTraductionHttp {
 public:
  using TCles = std::function<void(TModuleDeTest&)>;
  // An empty ANom makes the module take its identifier as its name. ACles runs again at each
  // generation, so what it captures by reference must outlive the module.
  TModuleDeTest(String AIdentifiant, String ANom, TCles ACles)
      : TModuleTraductionHttp(std::move(AIdentifiant), std::move(ANom)), FCles(std::move(ACles)) {}

  using TModuleTraductionHttp::AjouterChaine;
  using TModuleTraductionHttp::AjouterTableau;

 protected:
  // Passes the module itself, so that a test's function can call the two adders made public above.
  void ConstruireTraductions() override { FCles(*this); }

 private:
  TCles FCles;
};

// A new cache for each call means that the factory runs each time and that debug is read at its
// current value.
String Script(TFuncBlocTraductionHttp AFabrique, const TListeFichiersTraduction& AFichiers, uint32_t AEspace = 1,
              const String& ANom = u"Console") {
  TCacheTraductionHttp cache(std::move(AFabrique));
  return cache.GetContenu(AEspace, ANom, AFichiers, u"fr");
}

TEST_F(TraductionHttp, ASmallScriptIsWrittenByteForByte) {
  struct TCas {
    bool Debug;
    const char16_t* Attendu;
  };
  // The two expected texts differ only in the array lines, which take a third argument, 1, when
  // debug is on.
  const TCas cas[] = {
      {false,
       u"module.exports.trad = function(a){\r\n"
       u"a(\"cle.simple\", \"a\\\\b\\nc \\\"q\\\"\");\r\n"
       u"a(\"tableau\", \"x\");\r\n"
       u"a(\"tableau\", \"y\");\r\n"
       u"a(\"imbrique\", \"oui\");\r\n"
       u"// fin imbrique\r\n"
       u"a(\"apres\", \"\");\r\n"
       u"}"},
      {true,
       u"module.exports.trad = function(a){\r\n"
       u"a(\"cle.simple\", \"a\\\\b\\nc \\\"q\\\"\");\r\n"
       u"a(\"tableau\", \"x\",1);\r\n"
       u"a(\"tableau\", \"y\",1);\r\n"
       u"a(\"imbrique\", \"oui\");\r\n"
       u"// fin imbrique\r\n"
       u"a(\"apres\", \"\");\r\n"
       u"}"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Debug);
    OptionsLibrairies().debug = c.Debug;
    const String script = Script(
        [this] {
          return std::make_unique<TBlocRacineDeTest>(FInformation, [](TBlocRacineDeTest& ABloc) {
            // The value holds a backslash, a CR LF and two quotes. The backslash is doubled, the
            // line break becomes the two characters \n and each quote gets a backslash, which
            // gives a\\b\nc \"q\" in the script.
            ABloc.AjouterTraduction(u"cle.simple", u"a\\b\r\nc \"q\"");
            ABloc.AjouterTraductionTableau(u"tableau", u"x");
            ABloc.AjouterTraductionTableau(u"tableau", u"y");
            // The nested block's key and closing line land where the block was added, between
            // "tableau" and "apres", and not at the end of the script.
            ABloc.AjouterBloc(std::make_unique<TBlocImbrique>());
            // An empty value still writes its line, so the key exists in the object built.
            ABloc.AjouterTraduction(u"apres", u"");
          });
        },
        {u"objetimbrique"});
    EXPECT_EQ(script, c.Attendu);
  }
}

// A null block is accepted: "objetdate" is on the page, yet no module is written, as the modules
// come from the root block.
TEST_F(TraductionHttp, AFactoryThatGivesNoBlockGivesTheBareScript) {
  EXPECT_EQ(Script([]() -> std::unique_ptr<TBlocTraductionRacineHttp> { return nullptr; }, {u"objetdate"}),
            String(kEntete) + u"}");
}

TEST(TraductionHttpEchappement, KeyLineValuesAndHtmlTextsAreEscapedAsTheyMustBe) {
  // Cle is the value as it goes between double quotes in a key line, Html as it goes between
  // single quotes for an HTML resource. The HTML form drops CR LF, escapes the apostrophe and
  // leaves a lone backslash or double quote alone; but a backslash followed by a double quote
  // becomes three backslashes and the quote. Only CR then LF counts as a pair: "\n\r" gives two
  // escapes in both forms.
  struct TCas {
    const char16_t* Valeur;
    const char16_t* Cle;
    const char16_t* Html;
  };
  const TCas cas[] = {
      {u"simple", u"simple", u"simple"},
      {u"a\\b", u"a\\\\b", u"a\\b"},
      {u"a\r\nb", u"a\\nb", u"ab"},
      {u"a\rb", u"a\\rb", u"a\\rb"},
      {u"a\nb", u"a\\nb", u"a\\nb"},
      {u"a\n\rb", u"a\\n\\rb", u"a\\n\\rb"},
      {u"\"q\"", u"\\\"q\\\"", u"\"q\""},
      {u"l'un", u"l'un", u"l\\'un"},
      {u"x\\\"y", u"x\\\\\\\"y", u"x\\\\\\\"y"},
      {u"</script>\u2028é", u"</script>\u2028é", u"</script>\u2028é"},
      {u"", u"", u""},
  };
  for (const TCas& c : cas) {
    // Names the case by its value, since several rows differ by a single character.
    SCOPED_TRACE(StringVersUtf8(c.Valeur));
    EXPECT_EQ(TBlocTraductionHttp::EchapperValeur(c.Valeur), c.Cle);
    EXPECT_EQ(TBlocTraductionHttp::EchapperRessourceHtml(c.Valeur), c.Html);
  }
}

TEST(TraductionHttpFichiers, FileNamesAreLowerCasedAndLookedUpExactly) {
  const TListeFichiersTraduction fichiers{u"objetdate", u"qlhtml.textareamax"};
  EXPECT_TRUE(TBlocTraductionHttp::FichierPresent(fichiers, u"ObjetDate"));
  EXPECT_TRUE(TBlocTraductionHttp::FichierPresent(fichiers, u"QLHtml.Textareamax"));
  EXPECT_FALSE(TBlocTraductionHttp::FichierPresent(fichiers, u"ObjetDat"));
  // Only the name asked for is put in lower case, not the list: a caller must fill the list with
  // lower-case names, or this lookup misses.
  EXPECT_FALSE(TBlocTraductionHttp::FichierPresent({u"ObjetDate"}, u"ObjetDate"));
  EXPECT_TRUE(TBlocTraductionHttp::UnFichierPresent(fichiers, {u"Absent", u"OBJETDATE"}));
  EXPECT_FALSE(TBlocTraductionHttp::UnFichierPresent(fichiers, {u"Absent", u"Autre"}));
  // With no candidate names the answer is false, so an empty list does not mean "on every page".
  EXPECT_FALSE(TBlocTraductionHttp::UnFichierPresent(fichiers, {}));
}

// Each nested function receives its own b, the path of its group, so the inner `${b}.SelecPeriode`
// extends "$ObjetCalendrier.WAI". Each level is indented by two more spaces.
TEST_F(TraductionHttp, TheCalendarModuleIsWrittenByteForByte) {
  const String script =
      Script([this] { return std::make_unique<TBlocRacineDeTest>(FInformation, nullptr); }, {u"objetcalendrier"});
  EXPECT_EQ(script, String(kEntete) +
                        u"a(\"$ObjetCalendrier\", (b) => {\r\n"
                        u"  a(`${b}.ferieAbr`, \"F\");\r\n"
                        u"  a(`${b}.WAI`, (b) => {\r\n"
                        u"    a(`${b}.SelecPeriode`, \"Sélectionnez une période\");\r\n"
                        u"    a(`${b}.MultiSelec`, \"Sélection multiple possible\");\r\n"
                        u"  });\r\n"
                        u"});\r\n"
                        u"}");
}

// The names of the module lines of a script, in order.
std::vector<String> ModulesDuScript(const String& AScript) {
  std::vector<String> noms;
  size_t position = 0;
  while ((position = AScript.find(u"\r\na(\"$", position)) != String::npos) {
    // Skips the six characters of the pattern (CR, LF, a, parenthesis, quote, dollar), leaving
    // position on the first letter of the name, which runs up to the next quote. The next search
    // starts from there, so the loop moves on.
    position += 6;
    noms.emplace_back(AScript.substr(position, AScript.find(u'"', position) - position));
  }
  return noms;
}

// The modules come out sorted by published name, not in page order: "validationmotdepasse" is
// second in the list and its module last. The file "autre" matches no module and writes nothing.
TEST_F(TraductionHttp, TheConsolesFileSetGivesItsFourModulesInOrderOfTheirNames) {
  const String script = Script([this] { return std::make_unique<TBlocRacineDeTest>(FInformation, nullptr); },
                               {u"objetdate", u"validationmotdepasse", u"typenote", u"qlhtml.textareamax", u"autre"});
  EXPECT_EQ(ModulesDuScript(script),
            (std::vector<String>{u"Date", u"TextareaMax", u"TypeNote", u"ValidationMotDePasse"}));
  EXPECT_EQ(Script([this] { return std::make_unique<TBlocRacineDeTest>(FInformation, nullptr); }, {u"autre"}),
            String(kEntete) + u"}");
}

TEST_F(TraductionHttp, EveryModuleIsFoundByItsIdentifierAndPublishedUnderItsName) {
  struct TCas {
    const char16_t* Fichier;
    const char16_t* Nom;
  };
  // The file is matched against a module's identifier, while the script shows its name, and the
  // two can differ widely: "_objetdonneestreeview" publishes "Treeview". A null Nom means that no
  // module may be written.
  const TCas cas[] = {
      {u"objetdate", u"Date"},
      {u"validationmotdepasse", u"ValidationMotDePasse"},
      {u"objetcalendrier", u"ObjetCalendrier"},
      {u"typenote", u"TypeNote"},
      {u"utilitairemajserveur", u"UtilitaireMAJServeur"},
      {u"qlhtml.textareamax", u"TextareaMax"},
      {u"_objetdonneestreeview", u"Treeview"},
      {u"traductionsparametresemailcp", u"ParametresEMailCP"},
      {u"objetfenetre_creationcomptebee", u"ObjetFenetre_CreationCompteBEE"},
      {u"objetcentralenotifications", u"ObjetCentraleNotifications"},
      {u"traductionsapplimobile", u"AppliMobile"},
      {u"traductionsdoubleauth", u"DoubleAuth"},
      {u"donneesliste_emailsenvoyes", u"DonneesListe_EmailsEnvoyes"},
      {u"typesexe", u"TypeSexe"},
      // Names are not identifiers.
      {u"date", nullptr},
      {u"textareamax", nullptr},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Fichier));
    const String script =
        Script([this] { return std::make_unique<TBlocRacineDeTest>(FInformation, nullptr); }, {c.Fichier});
    EXPECT_EQ(ModulesDuScript(script), c.Nom ? std::vector<String>{c.Nom} : std::vector<String>{});
  }
}

// Modules are kept by their name in lower case, so "Essai" and "ESSAI" share the entry "essai" and
// the later registration replaces the earlier one.
TEST_F(TraductionHttp, AModuleRegisteredTwiceUnderNamesDifferingByCaseKeepsTheSecond) {
  const auto premier = Creer<TModuleDeTest>(u"Premier", u"Essai", [](TModuleDeTest& AModule) {
    AModule.AjouterChaine(u"cle", u"premier");
  });
  const auto second = Creer<TModuleDeTest>(u"Second", u"ESSAI", [](TModuleDeTest& AModule) {
    AModule.AjouterChaine(u"cle", u"second");
  });
  TBlocRacineDeTest bloc(FInformation, nullptr);
  bloc.AjouterModule(premier);
  bloc.AjouterModule(second);
  ASSERT_TRUE(bloc.GetModules().contains(u"essai"));
  EXPECT_EQ(bloc.GetModules().at(u"essai").Get(), second.Get());
  // Fourteen modules from the root block and one for "essai"; without the replacement there would
  // be sixteen.
  EXPECT_EQ(bloc.GetModules().size(), 15U);

  // Both identifiers are on the page, so a first module still registered would be written as well.
  // The script shows the second's name in its own case, "ESSAI", not the lower-case form used as
  // the key.
  const String script = Script(
      [this, premier, second] {
        auto racine = std::make_unique<TBlocRacineDeTest>(FInformation, nullptr);
        racine->AjouterModule(premier);
        racine->AjouterModule(second);
        return racine;
      },
      {u"premier", u"second"});
  EXPECT_NE(script.find(u"a(\"$ESSAI\", (b) => {\r\n  a(`${b}.cle`, \"second\");\r\n});\r\n"), String::npos)
      << StringVersUtf8(script);
  EXPECT_EQ(ModulesDuScript(script), std::vector<String>{u"ESSAI"});
}

// Setting a member again moves it to the end of its group: x is set first, then again after g, so
// g comes out before x. The group g keeps its place while y, z and liste are added to it.
TEST(TraductionHttpModule, MembersKeepTheOrderTheyWereLastSetIn) {
  const auto module = Creer<TModuleDeTest>(u"Essai", u"", [](TModuleDeTest& AModule) {
    AModule.AjouterChaine(u"x", u"1");
    AModule.AjouterChaine(u"g.y", u"a\r\nb\rc\nd");
    // Spaces around a key are removed, so this sets the same member as "x" and its value replaces
    // "1".
    AModule.AjouterChaine(u" x ", u"2");
    AModule.AjouterChaine(u"g.z", u"\t\b\f\\\"é");
    AModule.AjouterChaine(u"s", u"chaine");
    // A member cannot be both a text and a group: adding "s.t" turns s into a group, and the text
    // "chaine" is gone from the script.
    AModule.AjouterChaine(u"s.t", u"objet");
    AModule.AjouterTableau(u"g.liste", {u"un", u"\"deux\""});
    AModule.AjouterTableau(u"vide", {});
    // An empty key is ignored without an error and leaves no line.
    AModule.AjouterChaine(u"", u"ignoree");
  });
  EXPECT_EQ(module->GetNom(), u"Essai");
  // The member y, given as "a\r\nb\rc\nd", has its three kinds of line break written as the same
  // \n.
  EXPECT_EQ(module->GenererScript(3),
            u"(b) => {\r\n"
            u"  a(`${b}.g`, (b) => {\r\n"
            u"    a(`${b}.y`, \"a\\nb\\nc\\nd\");\r\n"
            u"    a(`${b}.z`, \"\\t\\b\\f\\\\\\\"é\");\r\n"
            u"    a(`${b}.liste`, [\"un\",\"\\\"deux\\\"\"]);\r\n"
            u"  });\r\n"
            u"  a(`${b}.x`, \"2\");\r\n"
            u"  a(`${b}.s`, (b) => {\r\n"
            u"    a(`${b}.t`, \"objet\");\r\n"
            u"  });\r\n"
            u"  a(`${b}.vide`, []);\r\n"
            u"}");
}

TEST(TraductionHttpModule, AModuleThatFailsLeavesNoTreeAndCanBeWrittenAgain) {
  // Captured by reference, so that the same module object fails on its first generation and
  // succeeds on the second.
  bool echouer = true;
  const auto module = Creer<TModuleDeTest>(u"Essai", u"", [&echouer](TModuleDeTest& AModule) {
    AModule.AjouterChaine(u"a.b", u"1");
    if (echouer) throw std::runtime_error("échec");
  });
  // The exception must reach the caller as it was thrown. The cast to void discards a result that
  // the check has no use for.
  EXPECT_THROW(static_cast<void>(module->GenererScript(0)), std::runtime_error);
  echouer = false;
  EXPECT_EQ(module->GenererScript(0), u"(b) => {\r\n  a(`${b}.a`, (b) => {\r\n    a(`${b}.b`, \"1\");\r\n  });\r\n}");
}

// ---- Cache ----

TEST(TraductionHttpCache, TheKeyIsTheSpaceNameOrElseItsNumberThenTheLanguage) {
  // The number counts only when the name is empty: space 3 named "Console" gives no trace of the
  // 3.
  EXPECT_EQ(TCacheTraductionHttp::CleCache(3, u"Console", u"fr"), u"Console%%fr");
  EXPECT_EQ(TCacheTraductionHttp::CleCache(3, u"", u"fr"), u"3%%fr");
  // The largest 32-bit value must come out unsigned, not as -1.
  EXPECT_EQ(TCacheTraductionHttp::CleCache(4294967295U, u"", u"en"), u"4294967295%%en");
}

// A root block that writes the space it serves and a generation number.
struct TFabriqueComptee {
  IPtr<IInformationApplication> Information;
  int Appels = 0;
  bool Echouer = false;

  // The function returned holds a pointer to this object, which must therefore outlive the cache
  // and not be moved; the tests declare it before the cache.
  TFuncBlocTraductionHttp Fonction() {
    return [this] {
      // Counted before the block exists, so a call whose block later raises counts too. Both
      // values are copied into the block's function, which keeps the number of its own creation
      // even if the factory is called again.
      const int numero = ++Appels;
      const bool echouer = Echouer;
      return std::make_unique<TBlocRacineDeTest>(Information, [numero, echouer](TBlocRacineDeTest& ABloc) {
        ABloc.AjouterTraduction(u"espace", ABloc.NomEspace() + u"/" + Format(u"%d", ABloc.Espace()));
        ABloc.AjouterTraduction(u"generation", Format(u"%d", numero));
        // Raised after both keys are added, so the failure comes with a text partly written.
        if (echouer) throw std::runtime_error("échec du bloc");
      });
    };
  }
};

TEST(TraductionHttpCache, WithTheCacheOnOneTextIsKeptPerSpaceAndLanguage) {
  TFabriqueComptee fabrique{InformationDeTest()};
  TCacheTraductionHttp cache(fabrique.Fonction());
  cache.SetCacheActif(true);
  const String texte = cache.GetContenu(2, u"Console", {u"objetdate"}, u"fr");
  // The block receives both the name and the number of the space, although the cache key uses only
  // the name here.
  EXPECT_NE(texte.find(u"a(\"espace\", \"Console/2\");"), String::npos);
  EXPECT_NE(texte.find(u"$Date"), String::npos);
  // Another file set of the same space shares the text.
  EXPECT_EQ(cache.GetContenu(2, u"Console", {u"typenote"}, u"fr"), texte);
  // The expected CRC is computed from the text returned, so it also proves that GetCRC looked at
  // the kept text; one written anew would have another generation number.
  EXPECT_EQ(cache.GetCRC(2, u"Console", {}, u"fr"),
            TProtectionCRCFichierRessource::CalculerCRC32Protege(TMethodesMathematique::Crc32_Old(texte)));
  EXPECT_EQ(fabrique.Appels, 1);
  // Another language, and a space without a name, make their own.
  EXPECT_NE(cache.GetContenu(2, u"Console", {}, u"en"), texte);
  // The cache key keeps the whole number, "260%%fr", while the block's space is a uint8_t: 260 -
  // 256 = 4.
  const String sansNom = cache.GetContenu(260, u"", {}, u"fr");
  EXPECT_NE(sansNom.find(u"a(\"espace\", \"/4\");"), String::npos) << "the number is kept on 8 bits";
  EXPECT_EQ(cache.GetContenu(260, u"", {}, u"fr"), sansNom);
  // Three texts for three keys: Console in fr, Console in en, and 260 in fr. The repeated calls
  // added none.
  EXPECT_EQ(fabrique.Appels, 3);

  cache.ViderCache();
  const String nouveau = cache.GetContenu(2, u"Console", {}, u"fr");
  EXPECT_NE(nouveau, texte);
  // The fourth factory call made this text, which shows that emptying the cache dropped the old
  // one. The CRC checked next must follow the new text as well.
  EXPECT_NE(nouveau.find(u"a(\"generation\", \"4\");"), String::npos);
  EXPECT_EQ(cache.GetCRC(2, u"Console", {}, u"fr"),
            TProtectionCRCFichierRessource::CalculerCRC32Protege(TMethodesMathematique::Crc32_Old(nouveau)));
  EXPECT_EQ(fabrique.Appels, 4);
}

TEST(TraductionHttpCache, WithTheCacheOffEveryCallWritesTheTextAgain) {
  TFabriqueComptee fabrique{InformationDeTest()};
  TCacheTraductionHttp cache(fabrique.Fonction());
  // The cache is off until SetCacheActif is called, so the tests that need it turn it on
  // themselves.
  EXPECT_FALSE(cache.GetCacheActif());
  const String premier = cache.GetContenu(1, u"Console", {}, u"fr");
  const String second = cache.GetContenu(1, u"Console", {}, u"fr");
  // The arguments are the same and only the generation differs, 1 then 2.
  EXPECT_NE(premier, second);
  EXPECT_EQ(fabrique.Appels, 2);
}

TEST(TraductionHttpCache, ABlockThatRaisesCachesNothing) {
  TFabriqueComptee fabrique{InformationDeTest()};
  fabrique.Echouer = true;
  TCacheTraductionHttp cache(fabrique.Fonction());
  cache.SetCacheActif(true);
  EXPECT_THROW(static_cast<void>(cache.GetContenu(1, u"Console", {}, u"fr")), std::runtime_error);
  // With nothing kept, GetCRC has to write the text itself, so it meets the same exception as
  // GetContenu.
  EXPECT_THROW(static_cast<void>(cache.GetCRC(1, u"Console", {}, u"fr")), std::runtime_error);
  fabrique.Echouer = false;
  const String texte = cache.GetContenu(1, u"Console", {}, u"fr");
  // The two failed calls took numbers 1 and 2, so the first text that succeeds is number 3.
  EXPECT_NE(texte.find(u"a(\"generation\", \"3\");"), String::npos);
  EXPECT_EQ(cache.GetCRC(1, u"Console", {}, u"fr"),
            TProtectionCRCFichierRessource::CalculerCRC32Protege(TMethodesMathematique::Crc32_Old(texte)));
  // Still three: the CRC just read came from the kept text and made no further block.
  EXPECT_EQ(fabrique.Appels, 3);
}

TEST(TraductionHttpCache, AModuleThatRaisesFailsTheScript) {
  // Without the process's application information the update messages
  // cannot be composed.
  TCacheTraductionHttp cache([] { return std::make_unique<TBlocRacineDeTest>(InformationDeTest(), nullptr); });
  cache.SetCacheActif(true);
  EXPECT_ANY_THROW(static_cast<void>(cache.GetContenu(1, u"Console", {u"utilitairemajserveur"}, u"fr")));
  // The other space name gives another cache key, so this text is really written. It shows that
  // the same cache still works after a failure, and that a page without the update module does not
  // need the registered information.
  EXPECT_NO_THROW(static_cast<void>(cache.GetContenu(1, u"Autre", {u"objetdate"}, u"fr")));
}

// ---- HTML resources of a language module ----

class TraductionHttpRessourceHtml : public TraductionHttp {
 protected:
  // Catalogues are attached outside the fixture and would otherwise translate the texts of later
  // tests. The base TearDown is hidden by this one, so it must be called to restore the debug
  // option.
  void TearDown() override {
    DetacherCataloguesTraductions();
    TraductionHttp::TearDown();
  }
  // Asks for three resources, of which at most the first can give a line: the language module
  // built below has AIDE_VIDE with an empty text and AIDE_ABSENTE without the "HTML" context.
  String ScriptAvecRessource() {
    return Script(
        [this] {
          return std::make_unique<TBlocRacineDeTest>(FInformation, [](TBlocRacineDeTest& ABloc) {
            ABloc.AjouterTraductionRessourceHtml(u"aide.console", u"AIDE_CONSOLE");
            ABloc.AjouterTraductionRessourceHtml(u"aide.vide", u"AIDE_VIDE");
            ABloc.AjouterTraductionRessourceHtml(u"aide.absente", u"AIDE_ABSENTE");
          });
        },
        {});
  }
  TDossierTemporaireTest FDossier;
};

TEST_F(TraductionHttpRessourceHtml, WithoutALanguageModuleTheKeyIsAbsent) {
  EXPECT_EQ(ScriptAvecRessource(), String(kEntete) + u"}");
}

TEST_F(TraductionHttpRessourceHtml, ALanguageModulesHtmlTextIsWrittenBetweenSingleQuotes) {
  // The text passes through C++ and PO escapes before the catalogue holds it. "Un" and "deux" are
  // then separated by a real CR LF, which the HTML form drops to give "Undeux". Each quote around
  // "cité" follows a backslash, and that pair comes out as three backslashes and a quote. The
  // backslash and n before the closing tag are two characters and stay as they are.
  const std::string po = EnTetePo("1.0") +
                         "msgctxt \"HTML\"\nmsgid \"AIDE_CONSOLE\"\n"
                         "msgstr \"<p class='note'>Un\\r\\ndeux \\\\\\\"cité\\\\\\\" \\\\n</p>\"\n\n"
                         "msgctxt \"HTML\"\nmsgid \"AIDE_VIDE\"\nmsgstr \"\"\n\n"
                         "msgid \"AIDE_ABSENTE\"\nmsgstr \"sans contexte\"\n";
  // Stops the test if the catalogue cannot be compiled, as the script would then differ for a
  // reason unrelated to the escaping.
  ASSERT_TRUE(test::AttacherLangueDeTest(FDossier.Chemin(), po));
  EXPECT_EQ(ScriptAvecRessource(),
            String(kEntete) + u"a(\"aide.console\", '<p class=\\'note\\'>Undeux \\\\\\\"cité\\\\\\\" \\n</p>');\r\n}");
}

// ---- TypeScript declarations ----

class TraductionHttpDeclarationTS : public TraductionHttp {
 protected:
  // Binary mode keeps CR LF and the byte-order mark exactly as given on every platform. The stream
  // is a temporary, closed at the end of its statement, so the file is complete when the path is
  // returned.
  std::filesystem::path Ecrire(const std::string& ANom, const std::string& AOctets) {
    const std::filesystem::path chemin = FDossier.Chemin() / ANom;
    std::ofstream(chemin, std::ios::binary) << AOctets;
    return chemin;
  }
  static std::string Lire(const std::filesystem::path& AChemin) {
    std::ifstream flux(AChemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(flux), {}};
  }
  // Passes the files in the order given, which matters when two of them could serve the same
  // module. The information and modules are those of an ordinary root block.
  void Generer(const std::vector<std::filesystem::path>& AFichiers) {
    std::vector<String> liste;
    for (const auto& fichier : AFichiers) liste.push_back(Utf8VersString(fichier.string()));
    TCacheTraductionHttp cache([this] { return std::make_unique<TBlocRacineDeTest>(FInformation, nullptr); });
    cache.GenererTS(liste);
  }

  TDossierTemporaireTest FDossier;
};

const std::string kBom = "\xEF\xBB\xBF";
const std::string kDebut = "/*»»»»»»»»»» PARTIE PROTÉGÉE TRADUCTIONS A NE PAS MODIFIER ! ««««««««««*/";
const std::string kFin = "/*»»»»»»»»»» FIN PARTIE PROTÉGÉE TRADUCTIONS ««««««««««*/";
const std::string kImport = "import {TraductionsModule} from 'ObjetTraduction';";
// A declaration keeps the shape of the module and not its texts: each string becomes '', groups
// stay nested, and the last member of a group has no comma.
const std::string kDeclarationCalendrier =
    "const TradObjetCalendrier = TraductionsModule.getModule('ObjetCalendrier', {\r\n"
    "  ferieAbr: '',\r\n"
    "  WAI: {\r\n"
    "    SelecPeriode: '',\r\n"
    "    MultiSelec: ''\r\n"
    "  }\r\n"
    "});";
// An array keeps its length, hence twelve empty strings for the months. This module's declaration
// also ends with an export line, which the calendar's does not have.
const std::string kDeclarationDate =
    "const TradDate = TraductionsModule.getModule('Date', {\r\n"
    "  Mois: ['', '', '', '', '', '', '', '', '', '', '', ''],\r\n"
    "  MoisCourt: ['', '', '', '', '', '', '', '', '', '', '', '']\r\n"
    "});\r\n"
    "export {TradDate};";

TEST_F(TraductionHttpDeclarationTS, AFileWithoutMarkersKeepsItsTextAndGetsTheImportAndTheDeclaration) {
  const auto calendrier = Ecrire("objetcalendrier.tsx", "const x = 1;\r\n");
  Generer({calendrier});
  // The file gains a byte-order mark, and each added part starts with CR LF. As the text already
  // ended with one, a blank line comes before the import.
  EXPECT_EQ(Lire(calendrier), kBom + "const x = 1;\r\n" + "\r\n" + kImport + "\r\n" + "\r\n" + kDebut + "\r\n" +
                                  kDeclarationCalendrier + "\r\n" + kFin);
}

TEST_F(TraductionHttpDeclarationTS, AFileWithBothMarkersKeepsEverythingOutsideThem) {
  // The import is already there and must not be added a second time; "ancien" is the only text
  // expected to disappear.
  const auto date = Ecrire("objetdate.tsx", kBom + kImport + "\r\navant\r\n" + kDebut + "\r\nancien\r\n" + kFin +
                                                "\r\napres\r\n");
  Generer({date});
  const std::string attendu =
      kBom + kImport + "\r\navant\r\n" + kDebut + "\r\n" + kDeclarationDate + "\r\n" + kFin + "\r\napres\r\n";
  EXPECT_EQ(Lire(date), attendu);
  // Written again, the file stays the same.
  Generer({date});
  EXPECT_EQ(Lire(date), attendu);
}

TEST_F(TraductionHttpDeclarationTS, OnlyTheFirstFileEndingWithTheModulesIdentifierIsRewritten) {
  const std::filesystem::path sousDossier = FDossier.Chemin() / "b";
  std::filesystem::create_directory(sousDossier);
  const auto premier = Ecrire("typesexe.tsx", "premier");
  const auto second = Ecrire("b/typesexe.tsx", "second");
  const auto voisin = Ecrire("montypesexe.tsx", "voisin");
  const auto autre = Ecrire("typesexe.ts", "autre");
  // The two files that must not match come first, so taking either would leave "typesexe.tsx"
  // untouched. "montypesexe.tsx" ends with the same letters but is another name, and "typesexe.ts"
  // has another extension. Of the two real matches, the first in the list wins.
  Generer({voisin, autre, premier, second});
  EXPECT_EQ(Lire(voisin), "voisin");
  EXPECT_EQ(Lire(autre), "autre");
  EXPECT_EQ(Lire(second), "second");
  const std::string texte = Lire(premier);
  // The original text had no line break at its end, so the single CR LF added puts the import on
  // the very next line.
  EXPECT_TRUE(texte.starts_with(kBom + "premier\r\n" + kImport)) << texte;
  // Three empty strings stand for the three abbreviations of the module.
  EXPECT_TRUE(texte.ends_with("  Abreviation: ['', '', '']\r\n  }\r\n});\r\n" + kFin)) << texte;
  EXPECT_EQ(texte.find("export {"), std::string::npos);
}

TEST_F(TraductionHttpDeclarationTS, AMissingFileRaises) {
  // The name is that of a known module, so the generator has to open the file, which was never
  // written in the temporary folder.
  EXPECT_ANY_THROW(Generer({FDossier.Chemin() / "objetdate.tsx"}));
}

}  // namespace
}  // namespace ql::test_TraductionHttp
