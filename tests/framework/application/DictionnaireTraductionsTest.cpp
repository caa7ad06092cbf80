/*
 * Exercises the translation dictionary, from compiled gettext catalogues and resource map text to
 * the string a caller receives. The first tests build dictionaries directly and look texts up by
 * key or by module and identifier, under the languages preferred by the thread. Later ones go
 * through the singleton, which builds its dictionary from the attached catalogues and then serves
 * the program's declared strings. Catalogues, map file name and language preferences are shared by
 * the process, so the fixture resets them around each test.
 */
#include "framework/application/DictionnaireTraductions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "framework/objets/ObjetInterfacable.h"
#include "framework/systeme/LanguesInterface.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/texte/CatalogueMO.h"
#include "platform/texte/LanguesInterface.h"
#include "tests/commun/CatalogueMsgfmt.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_DictionnaireTraductions {
namespace {

namespace fs = std::filesystem;

QL_RESOURCESTRING(DictionnaireTraductionsTest_RS_Bonjour, u"Bonjour")
QL_RESOURCESTRING(DictionnaireTraductionsTest_RS_SP_Sigle, u"Sigle")
QL_RESOURCESTRING(DictionnaireTraductionsTest_RS_Seulement, u"Seulement en français")

constexpr uint16_t kAnglais = 0x0409;
constexpr uint16_t kFrancais = 0x040C;

// A PO header naming the language ALangue (none when empty).
std::string EnTeteLangue(const std::string& ALangue) {
  // In gettext the entry with an empty msgid is the header. The blank line added at the end
  // separates it from the entries that callers append.
  std::string enTete = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
  if (!ALangue.empty()) enTete += "\"Language: " + ALangue + "\\n\"\n";
  return enTete + "\n";
}

// English texts of two declared strings, the first numbered 512, the second
// with the no-prefix marker also numbered.
const std::string kPoAnglais = EnTeteLangue("en_US") +
                               "msgctxt \"512\"\nmsgid \"DictionnaireTraductionsTest_RS_Bonjour\"\nmsgstr \"Hello\"\n\n"
                               "msgctxt \"513\"\nmsgid \"DictionnaireTraductionsTest_RS_SP_Sigle\"\nmsgstr \"Acronym\"\n\n"
                               "msgid \"DictionnaireTraductionsTest_RS_Vide\"\nmsgstr \"\"\n";

// Each test starts with no catalogue attached, the program alone on the
// command line and no preferred language, and leaves it so.
class DictionnaireTraductions : public ::testing::Test {
 protected:
  // Members are built before this body runs, so the reset already happens under the simulated
  // command line.
  DictionnaireTraductions() { Reinitialiser(); }
  // The body runs before the members are destroyed: catalogues are detached while the temporary
  // folder still exists.
  ~DictionnaireTraductions() override { Reinitialiser(); }
  static void Reinitialiser() {
    DetacherCataloguesTraductions();
    TSingletonDictionnaireTraductions::SetNomFichierDrcACharger({});
    platform::DefinirLanguesInterfaceProcessus({});
    platform::DefinirLanguesInterfaceThreadCourant({});
  }

  std::shared_ptr<const TCatalogueMO> Catalogue(const std::string& ANom, const std::string& APo) const {
    const fs::path chemin = CompilerCatalogueMsgfmt(FDossier.Chemin(), ANom, APo);
    // An ASSERT macro returns without a value and would not compile here, so a failed compilation
    // is reported and the helper carries on.
    EXPECT_FALSE(chemin.empty()) << "msgfmt";
    return std::make_shared<const TCatalogueMO>(Utf8VersString(chemin.string()));
  }
  IPtr<TDictionnaireTraductions> Dictionnaire(const std::string& APo) const {
    return Creer<TDictionnaireTraductions>(TCataloguesTraductions{Catalogue("langue", APo)}, String());
  }

  TDossierTemporaireTest FDossier;
  TSimulationLigneDeCommande FLigne{{u"programme"}};
};

TEST_F(DictionnaireTraductions, CatalogueAnglaisSeulChoisiSelonLaPreference) {
  const IPtr<TDictionnaireTraductions> dictionnaire = Dictionnaire(kPoAnglais);
  // The catalogue's en_US becomes 0x0409, and the default language is added after it although no
  // catalogue supplies it.
  EXPECT_EQ(dictionnaire->Langues(), (TListeLanguesTraductions{kAnglais, kLangueParDefautTraductions}));
  EXPECT_TRUE(dictionnaire->EstCharge());

  DefinirLanguesInterfaceThread({kFrancais});
  // The catalogue has no French, so the lookup ends at the default language, whose texts are those
  // declared in the program.
  EXPECT_EQ(dictionnaire->TraductionParCle("DictionnaireTraductionsTest_RS_Bonjour"), u"Bonjour");
  EXPECT_EQ(dictionnaire->LanguesEvaluees(), TListeLanguesTraductions{kLangueParDefautTraductions});

  // The same dictionary changes its answer with the thread's preference; it does not have to be
  // rebuilt.
  DefinirLanguesInterfaceThread({kAnglais});
  // Keys compare without regard to case.
  EXPECT_EQ(dictionnaire->TraductionParCle("dictionnairetraductionstest_rs_bonjour"), u"Hello");
  EXPECT_EQ(dictionnaire->LanguesEvaluees(), TListeLanguesTraductions{kAnglais});
  // No English text (none, or gettext's empty one): the default language's.
  EXPECT_EQ(dictionnaire->TraductionParCle("DictionnaireTraductionsTest_RS_Seulement"), u"Seulement en français");
  // The catalogue's text is empty and the program declares no such string, so the default language
  // has nothing to offer either.
  EXPECT_EQ(dictionnaire->TraductionParCle("DictionnaireTraductionsTest_RS_Vide"), u"");
  // A key nobody knows: a new string without text.
  EXPECT_EQ(dictionnaire->TraductionParCle("Inconnue_RS_Cle"), u"");
}

TEST_F(DictionnaireTraductions, NumerosDesClesAvecDeuxLanguesSeulement) {
  // Replaces the fixture's command line for this test, adding the switch that puts the catalogue's
  // number before a text.
  const TSimulationLigneDeCommande ligne({u"programme", u"-NumerosClesTraduction"});
  DefinirLanguesInterfaceThread({kAnglais});
  const IPtr<TDictionnaireTraductions> deuxLangues = Dictionnaire(kPoAnglais);
  EXPECT_EQ(deuxLangues->TraductionParCle("DictionnaireTraductionsTest_RS_Bonjour"), u"512 Hello");
  // The entry is numbered 513, but the SP marker in its key keeps the number out of the text.
  EXPECT_EQ(deuxLangues->TraductionParCle("DictionnaireTraductionsTest_RS_SP_Sigle"), u"Acronym");

  // A catalogue without language holds the default one: one language only.
  const IPtr<TDictionnaireTraductions> uneLangue = Dictionnaire(
      EnTeteLangue("") + "msgctxt \"512\"\nmsgid \"DictionnaireTraductionsTest_RS_Bonjour\"\nmsgstr \"Salut\"\n");
  EXPECT_EQ(uneLangue->Langues(), TListeLanguesTraductions{kLangueParDefautTraductions});
  // The number 512 is dropped because there is a single language. The catalogue's Salut also
  // replaces the declared Bonjour, since both belong to the default language.
  EXPECT_EQ(uneLangue->TraductionParCle("DictionnaireTraductionsTest_RS_Bonjour"), u"Salut");
}

TEST_F(DictionnaireTraductions, TextesDuCatalogueNormalises) {
  // A context that is not a number gives no prefix; line breaks become CR LF
  // and the ends are trimmed.
  const TSimulationLigneDeCommande ligne({u"programme", u"-NumerosClesTraduction"});
  DefinirLanguesInterfaceThread({kAnglais});
  const IPtr<TDictionnaireTraductions> dictionnaire = Dictionnaire(
      kPoAnglais + "\nmsgctxt \"menu\"\nmsgid \"DictionnaireTraductionsTest_RS_Lignes\"\nmsgstr \"  a\\nb \\t\"\n");
  // The numbering switch is on and two languages are present, so the missing prefix can come only
  // from the context "menu".
  EXPECT_EQ(dictionnaire->TraductionParCle("DictionnaireTraductionsTest_RS_Lignes"), u"a\r\nb");
}

TEST_F(DictionnaireTraductions, AnalyseDuFichierDrc) {
  const IPtr<TDictionnaireTraductions> dictionnaire = Dictionnaire(kPoAnglais);
  // Each #define ties a key to an identifier and the string table ties the key to its text; the
  // last argument is the module under which the pairs are filed.
  dictionnaire->AnalyserDrc(u"/* map */\r\n"
                            u"#define Drc_RS_Accent 64001\r\n"
                            u"#define Drc_RS_Guillemet 64002\r\n"
                            u"#define Drc_RS_Echappements 64003\r\n"
                            u"STRINGTABLE\r\n{\r\n"
                            u"\tDrc_RS_Accent,\tL\"caf\\x00e9 \"\r\n"
                            u"\tDrc_RS_Guillemet,\tL\"dit \\\"oui\\\"\"\r\n"
                            u"\tDrc_RS_Echappements,\tL\"a\\tb\\nc\\\\d\"\r\n}\r\n",
                            7);
  const struct {
    uint64_t Id;
    const char16_t* Texte;
  } cas[] = {{64001, u"café"}, {64002, u"dit \"oui\""}, {64003, u"a\tb\r\nc\\d"}};
  // For 64001 the escape \x00e9 becomes é and the trailing space is trimmed. For 64003 the tab
  // inside the text stays, while the line feed becomes CR LF.
  for (const auto& c : cas) EXPECT_EQ(dictionnaire->TraductionParModuleEtIdRessource(7, c.Id), c.Texte) << c.Id;
  // A pair no map holds.
  EXPECT_EQ(dictionnaire->TraductionParModuleEtIdRessource(7, 64004), u"");
  // Identifier 64001 is known under module 7 only; the module is part of the lookup.
  EXPECT_EQ(dictionnaire->TraductionParModuleEtIdRessource(kModuleProgramme, 64001), u"");

  // A key must be unique across modules: neither the new module 8 nor the new identifier 64005
  // makes the repeated name acceptable.
  EXPECT_EQ(MessageLeve([&] { dictionnaire->AnalyserDrc(u"#define Drc_RS_Accent 64005\r\n", 8); }),
            u"La clé de traduction Drc_RS_Accent est en doublon.");
}

TEST_F(DictionnaireTraductions, DeclarationsReferenceesParLeurIdentifiant) {
  const IPtr<TDictionnaireTraductions> dictionnaire = Dictionnaire(kPoAnglais);
  DefinirLanguesInterfaceThread({kFrancais});
  // Strings declared in the program can be found under kModuleProgramme by the identifier constant
  // generated beside them, without reading a map.
  EXPECT_EQ(dictionnaire->TraductionParModuleEtIdRessource(kModuleProgramme,
                                                           DictionnaireTraductionsTest_RS_Bonjour_IdRessource),
            u"Bonjour");
  EXPECT_GE(DictionnaireTraductionsTest_RS_Bonjour_IdRessource, kIdRessourceMin);
  EXPECT_LE(DictionnaireTraductionsTest_RS_Bonjour_IdRessource, kIdRessourceMax);
  EXPECT_NE(DictionnaireTraductionsTest_RS_Bonjour_IdRessource, DictionnaireTraductionsTest_RS_SP_Sigle_IdRessource);
}

// Puts brackets around the text it is given and records the language passed with it. The brackets
// make repeated application visible: personalising an already personalised text would give
// "[[Hello]]".
class TMajuscules : public TImplemente<TObjetInterfacable, IPersonnalisationTraductions> {
  QL_CLASSE(TMajuscules, TObjetInterfacable)

 public:
  TMajuscules() : TImplemente(true) {}
  void Personnaliser(String& ATexte, uint16_t AIdLangue) override {
    ATexte = u"[" + ATexte + u"]";
    Langues.push_back(AIdLangue);
  }
  std::vector<uint16_t> Langues;
};

TEST_F(DictionnaireTraductions, PersonnaliserDeuxFoisPartDuTexteCharge) {
  DefinirLanguesInterfaceThread({kAnglais});
  const IPtr<TDictionnaireTraductions> dictionnaire = Dictionnaire(kPoAnglais);
  const IPtr<TMajuscules> personnalisation = Creer<TMajuscules>();
  dictionnaire->PersonnaliserTraductions(*personnalisation, kAnglais);
  // The second pass starts again from the loaded text, so the result keeps a single pair of
  // brackets.
  dictionnaire->PersonnaliserTraductions(*personnalisation, kAnglais);
  EXPECT_EQ(dictionnaire->TraductionParCle("DictionnaireTraductionsTest_RS_Bonjour"), u"[Hello]");
  // The neutral language of French is the default language: personalised too.
  DefinirLanguesInterfaceThread({kFrancais});
  dictionnaire->PersonnaliserTraductions(*personnalisation, kFrancais);
  EXPECT_EQ(dictionnaire->TraductionParCle("DictionnaireTraductionsTest_RS_Bonjour"), u"[Bonjour]");
}

TEST_F(DictionnaireTraductions, SingletonInstalleLeDictionnaireSurLesChaines) {
  DefinirLanguesInterfacePreferees({kAnglais});
  AttacherCatalogueTraductions(Catalogue("anglais", kPoAnglais));
  // A first text asked from another thread: the built-in one, and the
  // dictionary is not built there.
  String texteAutreThread;
  // This must come before the first request on the main thread, which builds the dictionary.
  // Joining at once makes the captured string safe to read on the next line.
  std::thread([&] { texteAutreThread = ChargerChaineRessource(DictionnaireTraductionsTest_RS_Bonjour); }).join();
  EXPECT_EQ(texteAutreThread, u"Bonjour");
  EXPECT_EQ(ChargerChaineRessource(DictionnaireTraductionsTest_RS_Bonjour), u"Hello");
  ASSERT_NE(TSingletonDictionnaireTraductions::GetDictionnaire(), nullptr);
  // Once the dictionary exists, another thread is served from it, though that thread set no
  // preference of its own.
  std::thread([&] { texteAutreThread = ChargerChaineRessource(DictionnaireTraductionsTest_RS_Bonjour); }).join();
  EXPECT_EQ(texteAutreThread, u"Hello");
  EXPECT_EQ(TraductionRessource(kModuleProgramme, DictionnaireTraductionsTest_RS_Bonjour_IdRessource), u"Hello");
  EXPECT_NO_THROW(VerifierModuleDeRessources());
}

TEST_F(DictionnaireTraductions, HtmlTextsComeFromTheLastAttachedCatalogueThatHoldsThem) {
  EXPECT_FALSE(TexteHtmlCatalogues("AIDE").has_value());
  AttacherCatalogueTraductions(Catalogue("premier", EnTeteLangue("en_US") +
                                                        "msgctxt \"HTML\"\nmsgid \"AIDE\"\nmsgstr \"<p>first</p>\"\n\n"
                                                        "msgctxt \"HTML\"\nmsgid \"SEULE\"\nmsgstr \"<p>only</p>\"\n\n"
                                                        "msgid \"SANS_CONTEXTE\"\nmsgstr \"<p>no</p>\"\n"));
  // This catalogue repeats AIDE but not SEULE, so one lookup stops here and the other goes back to
  // the first catalogue.
  AttacherCatalogueTraductions(Catalogue("second", EnTeteLangue("de_DE") +
                                                       "msgctxt \"HTML\"\nmsgid \"AIDE\"\nmsgstr \"<p>zweite</p>\"\n"));
  EXPECT_EQ(TexteHtmlCatalogues("AIDE"), std::optional<String>(u"<p>zweite</p>"));
  EXPECT_EQ(TexteHtmlCatalogues("SEULE"), std::optional<String>(u"<p>only</p>"));
  // The key exists, but an entry without the HTML context does not count as an HTML text.
  EXPECT_FALSE(TexteHtmlCatalogues("SANS_CONTEXTE").has_value());
  // Unlike TraductionParCle, this lookup distinguishes upper and lower case.
  EXPECT_FALSE(TexteHtmlCatalogues("aide").has_value());
  DetacherCataloguesTraductions();
  EXPECT_FALSE(TexteHtmlCatalogues("AIDE").has_value());
}

TEST_F(DictionnaireTraductions, EchecDeConstructionAvaleSansNouvelEssai) {
  // A map file declaring a key the program declares too.
  const fs::path drc = FDossier.Chemin() / "programme.drc";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the dictionary reads it.
  std::ofstream(drc, std::ios::binary) << "#define DictionnaireTraductionsTest_RS_Bonjour 10001\r\n";
  TSingletonDictionnaireTraductions::SetNomFichierDrcACharger(Utf8VersString(drc.string()));
  DefinirLanguesInterfacePreferees({kAnglais});
  AttacherCatalogueTraductions(Catalogue("anglais", kPoAnglais));
  // The duplicate key makes construction fail; the caller gets null instead of an exception, and
  // strings keep their declared text.
  EXPECT_EQ(TSingletonDictionnaireTraductions::GetDictionnaire(), nullptr);
  EXPECT_EQ(ChargerChaineRessource(DictionnaireTraductionsTest_RS_Bonjour), u"Bonjour");
  // No second attempt, even without the map file.
  TSingletonDictionnaireTraductions::SetNomFichierDrcACharger({});
  EXPECT_EQ(TSingletonDictionnaireTraductions::GetDictionnaire(), nullptr);
  // The startup check is where the failed construction finally surfaces as an exception.
  EXPECT_EQ(MessageLeve([] { VerifierModuleDeRessources(); }),
            u"Installation incorrecte : impossible de charger le module de ressources.");
  // Without a dictionary, the declared text of an identifier.
  EXPECT_EQ(TraductionRessource(kModuleProgramme, DictionnaireTraductionsTest_RS_Bonjour_IdRessource), u"Bonjour");
}

// The fixture has detached the catalogues and this test attaches none, which is enough for the
// check to raise the same message as a failed construction.
TEST_F(DictionnaireTraductions, SansCatalogueLaVerificationDeDemarrageEchoue) {
  EXPECT_EQ(MessageLeve([] { VerifierModuleDeRessources(); }),
            u"Installation incorrecte : impossible de charger le module de ressources.");
}

}  // namespace
}  // namespace ql::test_DictionnaireTraductions
