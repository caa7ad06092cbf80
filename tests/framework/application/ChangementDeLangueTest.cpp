/*
 * Tests how a program picks its interface language and its resource module from the description
 * file beside it, then loads that module or refreshes it over HTTP. The base fixture lays out a
 * temporary program folder; a test writes admin.lng and the modules first, because constructing
 * TChangementDeLangue reads the description, and then loads through Charger to get the traced
 * lines. MiseAJourModule adds a local server holding a newer module. The language lists, the
 * attached catalogue and the executable's version belong to the process, so the fixture resets
 * them around each test.
 */
#include "framework/application/ChangementDeLangue.h"

#include <gtest/gtest.h>

#include "framework/application/VersionFichier.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/application/DictionnaireTraductions.h"
#include "framework/application/DossiersApplication.h"
#include "framework/application/InformationApplicationCommuneQuorlane.h"
#include "framework/application/ObjRegistre.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/systeme/LanguesInterface.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/texte/CatalogueMO.h"
#include "framework/traces/CustomTraceur.h"
#include "platform/chiffrement/Md5.h"
#include "platform/systeme/MagasinRegistre.h"
#include "platform/texte/LanguesInterface.h"
#include "tests/commun/CatalogueMsgfmt.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/ServeurHttpLocal.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_ChangementDeLangue {
namespace {

namespace fs = std::filesystem;

// Differs from the built-in French text, so reading the resource tells whether a module is
// attached.
constexpr char kTraduction[] = "Resource module not found";

// The PO text of a module of version AVersion (no header at all when
// empty) translating one resource string of the unit.
std::string PoModule(const std::string& AVersion, const std::string& ATraduction = kTraduction) {
  // The msgid is the key of the resource, not its French text. The translation goes between the
  // quotes unescaped, so it must already be valid PO text.
  return (AVersion.empty() ? std::string() : EnTetePo(AVersion)) + "msgid \"ChangementDeLangue_RS_ModuleIntrouvable\"\nmsgstr \"" +
         ATraduction + "\"\n";
}

// Gives an empty string when the file cannot be opened, which SetUp relies on to notice a module
// that was not compiled.
std::string LireOctets(const fs::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), {}};
}

// A program "admin" in a temporary binaries folder, its registry stores in
// the same temporary folder, the program's version 3.2.0.17, a command line
// of the program alone, and no language list nor translator left behind.
class ChangementDeLangue : public ::testing::Test {
 protected:
  ChangementDeLangue() {
    fs::create_directories(FBinaires);
    DefinirVersionExecutable(TypeVersion::Create({3, 2, 0, 17}));
    ViderLangues();
  }
  ~ChangementDeLangue() override {
    DetacherCataloguesTraductions();
    ViderLangues();
    DefinirVersionExecutable(FVersionAvant);
    // Runs the ready work until a call finds none, so that nothing queued by one test runs during
    // the next.
    while (TBouclePrincipale::ExecuterTravauxPrets() > 0) {
    }
  }
  static void ViderLangues() {
    platform::DefinirLanguesInterfaceProcessus({});
    platform::DefinirLanguesInterfaceThreadCourant({});
  }

  // No test here creates a program at the second path. Its name leads to admin.lng, and the path
  // itself is the key of the language choice in the registry.
  TypeEmplacementLangues Emplacement() const {
    return {Utf8VersString(FBinaires.string()), Utf8VersString((FBinaires / "admin").string())};
  }
  String CheminExecutable() const { return Emplacement().CheminExecutable; }
  void EcrireLng(const std::string& ATexte) const { std::ofstream(FBinaires / "admin.lng", std::ios::binary) << ATexte; }
  // The module ANom.mo of version AVersion in the binaries folder.
  fs::path EcrireModule(const std::string& ANom, const std::string& AVersion,
                        const std::string& ATraduction = kTraduction) const {
    // An empty path means that the compilation failed; the expectation records it and the test
    // goes on.
    const fs::path chemin = CompilerCatalogueMsgfmt(FBinaires, ANom, PoModule(AVersion, ATraduction));
    EXPECT_FALSE(chemin.empty()) << "msgfmt";
    return chemin;
  }
  // The lines traced while loading the module.
  std::vector<String> Charger(TChangementDeLangue& AChangement, bool& ACharge) {
    // The tracer lives only for this call and its handler fills lignes by reference. The load
    // result leaves through ACharge because the lines are the return value.
    std::vector<String> lignes;
    TCustomTraceur traceur;
    traceur.SetOnTraceChangeEvent([&](TCustomTraceur*, const String& ALigne) { lignes.push_back(ALigne); });
    ACharge = AChangement.ChargerModuleDeRessources(&traceur);
    return lignes;
  }
  static bool Traduit() {
    return ChargerChaineRessource(ChangementDeLangue_RS_ModuleIntrouvable) == Utf8VersString(kTraduction);
  }

  const TypeVersion FVersionAvant = VersionExecutable();
  // The members below build their paths from this folder, so it must stay declared before them; it
  // is also destroyed after them.
  TDossierTemporaireTest FDossier;
  const fs::path FBinaires = FDossier.Chemin() / "bin";
  TVariableEnvironnementTemporaire FDonnees{kVariableDonnees, (FDossier.Chemin() / "donnees").c_str()};
  TVariableEnvironnementTemporaire FConfig{"XDG_CONFIG_HOME", (FDossier.Chemin() / "config").c_str()};
  // LC_ALL and LC_MESSAGES outrank LANG, so both are taken out for the French LANG to count
  // whatever the machine's settings.
  TVariableEnvironnementTemporaire FLcAll{"LC_ALL", nullptr};
  TVariableEnvironnementTemporaire FLcMessages{"LC_MESSAGES", nullptr};
  TVariableEnvironnementTemporaire FLang{"LANG", "fr_FR.UTF-8"};
  TSimulationLigneDeCommande FLigne{{u"admin"}};
};

// Looks for a fragment, since the traced lines carry a line ending and other lines may surround
// the one wanted.
bool ContientLigne(const std::vector<String>& ALignes, const String& AExtrait) {
  for (const String& ligne : ALignes)
    if (ligne.find(AExtrait) != String::npos) return true;
  return false;
}

std::string Lignes(const std::vector<String>& ALignes) {
  std::string texte;
  for (const String& ligne : ALignes) texte += StringVersUtf8(ligne);
  return texte;
}

TEST_F(ChangementDeLangue, LanguesOffertesAvecLeursNomsNatifs) {
  EcrireModule("admin", "3.2.0.17");
  EcrireLng("[Module_Admin]\nFichier=admin.mo\nLangues=1036,2060,1033\nLangueParDefaut=2060\n");
  const TChangementDeLangue changement(Emplacement());
  EXPECT_EQ(changement.NomFichierDll(), Utf8VersString((FBinaires / "admin.mo").string()));
  EXPECT_TRUE(changement.CheminMiseAJour().empty());

  const TypeDefinitionsLangues& definitions = changement.Definitions();
  ASSERT_EQ(definitions.size(), 3u);
  const struct {
    // The neutral language is the low ten bits of the identifier: 1036 - 1024 = 12, 2060 - 2048 =
    // 12, 1033 - 1024 = 9. Two entries share 12, so Seule is false and their names carry the
    // country; 9 occurs once, so "English" stands alone.
    uint16_t Id, Neutre;
    bool Seule;
    const char16_t* Description;
    bool Actif;
  } attendues[] = {
      {1036, 12, false, u"Français (France)", false},
      {2060, 12, false, u"Français (Belgique)", true},
      {1033, 9, true, u"English", false},
  };
  for (size_t i = 0; i < definitions.size(); ++i) {
    EXPECT_EQ(definitions[i].IdLangue, attendues[i].Id) << i;
    EXPECT_EQ(definitions[i].IdLangueNeutre, attendues[i].Neutre) << i;
    EXPECT_EQ(definitions[i].SeuleLangueDeCetteLangueNeutre, attendues[i].Seule) << i;
    EXPECT_EQ(definitions[i].Description, attendues[i].Description) << i;
    EXPECT_EQ(definitions[i].Actif, attendues[i].Actif) << i;
  }
  // The chosen language is the process's preferred one.
  EXPECT_EQ(LanguesInterfacePreferees().front(), 2060);
}

// Which "Module_" section gives the module: the first whose "Fichier" names
// an existing file inside the binaries folder.
TEST_F(ChangementDeLangue, SectionDuModule) {
  EcrireModule("second", "3.2.0.17");
  EcrireModule("troisieme", "3.2.0.17");
  fs::create_directories(FBinaires / "sous");
  // A folder with a module's name: it exists, yet must not be taken for a file.
  fs::create_directories(FBinaires / "dossier.mo");
  EcrireModule("sous/quatrieme", "3.2.0.17");
  // Placed one level above the binaries folder, so the paths that climb out of it name a real
  // module and are refused for where they lead, not for a missing file.
  CompilerCatalogueMsgfmt(FDossier.Chemin(), "dehors", PoModule("3.2.0.17"));
  // The "Module_" prefix is matched with its case, so [module_a] is passed over even though
  // second.mo exists. A section with an absent file does not end the search either: the next one
  // is tried, and second.mo wins over troisieme.mo by coming first.
  const struct {
    const char* Lng;
    const char* Fichier;  // nullptr: "Module de ressource introuvable"
  } cas[] = {
      {"[Module_A]\nFichier=absent.mo\n[Module_B]\nFichier=second.mo\n[Module_C]\nFichier=troisieme.mo\n", "second.mo"},
      {"[module_a]\nFichier=second.mo\n[Module_B]\nFichier=troisieme.mo\n", "troisieme.mo"},
      {"[Configuration]\nCheminMiseAJour=\n[Module_A]\nFichier=sous/quatrieme.mo\n", "sous/quatrieme.mo"},
      // Outside the binaries folder, or a folder: skipped.
      {"[Module_A]\nFichier=../dehors.mo\n[Module_B]\nFichier=second.mo\n", "second.mo"},
      {"[Module_A]\nFichier=sous/../../dehors.mo\n", nullptr},
      {"[Module_A]\nFichier=sous\\..\\..\\dehors.mo\n", nullptr},
      {"[Module_A]\nFichier=dossier.mo\n", nullptr},
      {"[Module_A]\nFichier=\n", nullptr},
      {"[Module_A]\nLangues=1036\n", nullptr},
      {"[Configuration]\nCheminMiseAJour=http://127.0.0.1:9/\n", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cas) {
    EcrireLng(c.Lng);
    if (c.Fichier) {
      EXPECT_EQ(TChangementDeLangue(Emplacement()).NomFichierDll(), Utf8VersString((FBinaires / c.Fichier).string()))
          << c.Lng;
    } else {
      // The error comes out of the constructor itself, before any loading is asked for.
      EXPECT_EQ(MessageLeve([&] { TChangementDeLangue{Emplacement()}; }), u"Module de ressource introuvable") << c.Lng;
    }
  }
  // The absolute path of an existing file is refused too.
  EcrireLng("[Module_A]\nFichier=" + (FDossier.Chemin() / "dehors.mo").string() + "\n");
  EXPECT_EQ(MessageLeve([&] { TChangementDeLangue{Emplacement()}; }), u"Module de ressource introuvable");
  // No description file at all.
  fs::remove(FBinaires / "admin.lng");
  EXPECT_EQ(MessageLeve([&] { TChangementDeLangue{Emplacement()}; }), u"Module de ressource introuvable");
}

// An update address stands for a file not there yet: the module will be
// downloaded.
TEST_F(ChangementDeLangue, AdresseDeMiseAJourSansFichier) {
  // Without the address, absent.mo would be skipped as in SectionDuModule. A module section is
  // still required: an address alone fails there.
  EcrireLng("[Configuration]\nCheminMiseAJour=http://127.0.0.1:9/\n[Module_A]\nFichier=absent.mo\n");
  const TChangementDeLangue changement(Emplacement());
  EXPECT_EQ(changement.NomFichierDll(), Utf8VersString((FBinaires / "absent.mo").string()));
  EXPECT_EQ(changement.CheminMiseAJour(), u"http://127.0.0.1:9/");
}

// Command line, then per-user registry, then per-machine registry, then
// "LangueParDefaut", else none.
TEST_F(ChangementDeLangue, OrdreDuChoixDeLaLangue) {
  EcrireModule("admin", "3.2.0.17");
  EcrireLng("[Module_A]\nFichier=admin.mo\nLangues=1036,1033,1031,3082,2060\nLangueParDefaut=1031\n");
  // The choice is made during construction, so each call builds a new object to see the current
  // settings. Zero stands for no active language.
  const auto actif = [&] {
    const TChangementDeLangue changement(Emplacement());
    for (const TypeDefinitionLangue& definition : changement.Definitions())
      if (definition.Actif) return definition.IdLangue;
    return uint16_t{0};
  };
  EXPECT_EQ(actif(), 1031);
  EXPECT_EQ(platform::LanguesInterfaceProcessus(), platform::TListeIdLangues({1031}));

  // True selects the per-machine store and false the per-user one. Each stronger source is added
  // while the weaker ones stay, so the answers 1031, 3082, 1033 and 2060 show which one wins.
  EcrireLangueRegistre(true, CheminExecutable(), 3082);
  EXPECT_EQ(actif(), 3082);
  EcrireLangueRegistre(false, CheminExecutable(), 1033);
  EXPECT_EQ(actif(), 1033);
  {
    // The simulated command line lasts for this block only; the registry choices are still there
    // after it.
    const TSimulationLigneDeCommande ligne({u"admin", u"-Locale", u"2060"});
    EXPECT_EQ(actif(), 2060);
    EXPECT_EQ(platform::LanguesInterfaceProcessus(), platform::TListeIdLangues({2060}));
  }
  // The choice of another program is not this one's.
  uint16_t lu = 0;
  // Choices are filed under the program's path, so another path finds nothing.
  EXPECT_FALSE(LireLangueRegistre(false, u"/autre/programme", lu));
  EXPECT_TRUE(LireLangueRegistre(false, CheminExecutable(), lu));
  EXPECT_EQ(lu, 1033);

  // Nothing chosen: no language set, none active.
  EcrireLng("[Module_A]\nFichier=admin.mo\nLangues=1036\n");
  platform::TMagasinRegistre(StringVersUtf8(DossierRegistreUtilisateur())).SupprimerClef("Software");
  platform::TMagasinRegistre(StringVersUtf8(DossierRegistreMachine())).SupprimerClef("Software");
  // The last construction left 2060 in the process's list. It is emptied so that the checks below
  // see only what the next construction does.
  ViderLangues();
  EXPECT_EQ(actif(), 0);
  EXPECT_TRUE(platform::LanguesInterfaceProcessus().empty());
}

TEST_F(ChangementDeLangue, RegistreIllisibleEtIdentifiantsIncorrects) {
  // A value of another type is no choice.
  platform::TMagasinRegistre utilisateur(StringVersUtf8(DossierRegistreUtilisateur()));
  utilisateur.CreerClef("Software\\Quorlane\\Locales");
  // The data is four bytes long, as a 32-bit number would be, so only the value's type can make
  // the read refuse it.
  utilisateur.EcrireValeur("Software\\Quorlane\\Locales", StringVersUtf8(CheminExecutable()),
                           {platform::REG_SZ, {'1', 0, '0', 0}});
  // The 7 is a marker: a failed read must leave the caller's variable as it was.
  uint16_t lu = 7;
  EXPECT_FALSE(LireLangueRegistre(false, CheminExecutable(), lu));
  EXPECT_FALSE(LireLangueRegistre(true, CheminExecutable(), lu));
  EXPECT_EQ(lu, 7);

  EcrireModule("admin", "3.2.0.17");
  // An empty item between two commas is an error, not skipped. 70000 is refused because
  // identifiers have 16 bits, at most 65535, and 0x40C because hexadecimal is not accepted,
  // although it equals 1036.
  const struct {
    const char* Lng;
    const char16_t* Locale;
    const char16_t* Message;
  } cas[] = {
      {"[Module_A]\nFichier=admin.mo\nLangueParDefaut=fr\n", nullptr, u"'fr' n'est pas une valeur entière correcte"},
      {"[Module_A]\nFichier=admin.mo\nLangues=1036,,1033\n", nullptr, u"'' n'est pas une valeur entière correcte"},
      {"[Module_A]\nFichier=admin.mo\nLangues=1036,70000\n", nullptr, u"'70000' n'est pas une valeur entière correcte"},
      {"[Module_A]\nFichier=admin.mo\n", u"0x40C", u"'0x40C' n'est pas une valeur entière correcte"},
      // A language the system does not know.
      {"[Module_A]\nFichier=admin.mo\nLangues=1\n", nullptr, u"GetLocaleInfo"},
  };
  for (const auto& c : cas) {
    EcrireLng(c.Lng);
    std::vector<String> parametres{u"admin"};
    if (c.Locale) parametres.insert(parametres.end(), {u"-Locale", c.Locale});
    const TSimulationLigneDeCommande ligne(parametres);
    // The message is searched rather than compared, because the last case gives only a part of it.
    EXPECT_NE(MessageLeve([&] { TChangementDeLangue{Emplacement()}; }).find(c.Message), String::npos) << c.Lng;
  }
}

// After loading, a resource string reads the translation; a key the
// catalogue lacks still reads the French text.
TEST_F(ChangementDeLangue, ModuleChargeTraduitLesChainesRessources) {
  EcrireModule("admin", "3.2.0.17");
  EcrireLng("[Module_A]\nFichier=admin.mo\n");
  TChangementDeLangue changement(Emplacement());
  bool charge = false;
  const std::vector<String> lignes = Charger(changement, charge);
  EXPECT_TRUE(charge);
  EXPECT_TRUE(ContientLigne(lignes, u"Chargement de " + changement.NomFichierDll())) << Lignes(lignes);
  EXPECT_TRUE(Traduit());
  // The module translates a single key, so this one falls back to its built-in text.
  EXPECT_EQ(ChargerChaineRessource(ChangementDeLangue_RS_EchecMiseAJour), u"Échec de la mise à jour de %s");
}

// The module's first three version numbers must be the program's (3.2.0),
// unless its version is 1 or "-MettreAJourDll faux" is given.
TEST_F(ChangementDeLangue, VerificationDeVersion) {
  const struct {
    const char* Version;
    bool Faux;
    bool Charge;
    const char16_t* Trace;
  } cas[] = {
      {"3.2.0.99", false, true, nullptr},
      {"Quorlane 3.2", false, true, nullptr},
      {"1.0.0.0", false, true, nullptr},
      {"1", false, true, nullptr},
      {"3.3.0.0", false, false, u"La dll de ressources n'est pas dans la bonne version (3.3 au lieu de 3.2.0.17)."},
      {"1.0.0.1", false, false, u"La dll de ressources n'est pas dans la bonne version (1.0.0.1 au lieu de 3.2.0.17)."},
      {"", false, false, u"La dll de ressources n'est pas dans la bonne version ( au lieu de 3.2.0.17)."},
      {"3.3.0.0", true, true, nullptr},
      {"", true, true, nullptr},
  };
  EcrireLng("[Module_A]\nFichier=admin.mo\n");
  for (const auto& c : cas) {
    // A catalogue left by the previous case would make Traduit true even when this module is
    // refused.
    DetacherCataloguesTraductions();
    EcrireModule("admin", c.Version);
    std::vector<String> parametres{u"admin"};
    if (c.Faux) parametres.insert(parametres.end(), {u"-MettreAJourDll", u"faux"});
    const TSimulationLigneDeCommande ligne(parametres);
    TChangementDeLangue changement(Emplacement());
    bool charge = false;
    const std::vector<String> lignes = Charger(changement, charge);
    EXPECT_EQ(charge, c.Charge) << c.Version;
    EXPECT_EQ(Traduit(), c.Charge) << c.Version;
    const String attendue = c.Trace ? String(c.Trace) : u"Chargement de " + changement.NomFichierDll();
    // The comparison is on the full list: one line in either case, so a refused module is not
    // announced as being loaded.
    EXPECT_EQ(lignes, std::vector<String>({attendue + u"\r\n"})) << c.Version;
  }
}

// "-MettreAJourDll faux" ignores the update address too: nothing is asked of
// the (unreachable) server and a module of another version loads.
TEST_F(ChangementDeLangue, MettreAJourDllFauxIgnoreLAdresse) {
  // Version 4.0 would fail the check against 3.2.0, so a successful load shows that the check was
  // skipped.
  EcrireModule("admin", "4.0");
  EcrireLng("[Configuration]\nCheminMiseAJour=http://127.0.0.1:9/\n[Module_A]\nFichier=admin.mo\n");
  const TSimulationLigneDeCommande ligne({u"admin", u"-MettreAJourDll", u"faux"});
  TChangementDeLangue changement(Emplacement());
  EXPECT_TRUE(changement.CheminMiseAJour().empty());
  bool charge = false;
  const std::vector<String> lignes = Charger(changement, charge);
  EXPECT_TRUE(charge);
  EXPECT_FALSE(ContientLigne(lignes, u"Mise à jour")) << Lignes(lignes);
  // Another value than "faux" (case included) keeps both.
  const TSimulationLigneDeCommande autre({u"admin", u"-MettreAJourDll", u"Faux"});
  // Both simulated command lines exist at this point; the later one is in force.
  EXPECT_EQ(TChangementDeLangue(Emplacement()).CheminMiseAJour(), u"http://127.0.0.1:9/");
}

TEST_F(ChangementDeLangue, HandleEtRemplacementDuTraducteur) {
  const fs::path premier = EcrireModule("premier", "3.2.0.17", "premier");
  const fs::path second = EcrireModule("second", "3.2.0.17", "second");
  auto module = std::make_unique<TModuleDeRessources>(Utf8VersString(premier.string()), nullptr);
  // Held until the end of the test, so the handle mapped after the hand-over cannot reuse its
  // address and the inequality below means something.
  const THandleModuleDeRessources handle = module->Handle(false);
  ASSERT_TRUE(handle);
  EXPECT_EQ(module->Handle(false), handle) << "kept by the object";
  EXPECT_EQ(module->Handle(true), handle) << "handed over";
  THandleModuleDeRessources nouveau = module->Handle(false);
  EXPECT_TRUE(nouveau);
  EXPECT_NE(nouveau, handle) << "the file is mapped again";
  // An absent file and a file that is not a compiled catalogue both give an empty handle instead
  // of an exception.
  EXPECT_FALSE(TModuleDeRessources(u"/absent/module.mo", nullptr).Handle(false));
  EXPECT_FALSE(TModuleDeRessources(Utf8VersString((FBinaires / "premier.po").string()), nullptr).Handle(false));

  // Installed, the object's catalogue lives on with the translator; the next
  // module installed frees it.
  const std::weak_ptr<const TCatalogueMO> installe = nouveau;
  nouveau.reset();
  module->AttacherATousLesModules();
  module.reset();
  EXPECT_FALSE(installe.expired());
  EXPECT_EQ(ChargerChaineRessource(ChangementDeLangue_RS_ModuleIntrouvable), u"premier");
  TModuleDeRessources(Utf8VersString(second.string()), nullptr).AttacherATousLesModules();
  EXPECT_EQ(ChargerChaineRessource(ChangementDeLangue_RS_ModuleIntrouvable), u"second");
  EXPECT_TRUE(installe.expired());
  // A module that does not load leaves the installed one.
  TModuleDeRessources(u"/absent/module.mo", nullptr).AttacherATousLesModules();
  EXPECT_EQ(ChargerChaineRessource(ChangementDeLangue_RS_ModuleIntrouvable), u"second");
}

// The running program has no description file beside it.
TEST_F(ChangementDeLangue, SingletonSansDescription) {
  EXPECT_EQ(MessageLeve([] { ChargerModuleLangue(); }), u"Module de ressource introuvable");
  // The second call fails like the first: a failed attempt leaves nothing behind that would let a
  // later one succeed.
  EXPECT_EQ(MessageLeve([] { DefinitionsLangues(); }), u"Module de ressource introuvable");
}

// ---- Refresh from an update address ----

class MiseAJourModule : public ChangementDeLangue {
 protected:
  // The two modules differ in version and in translation, so both the bytes on disk and the text
  // read tell which one is in place. The served one is compiled outside the binaries folder and
  // can only get there by download. Their bytes are kept in memory for the tests to restore or
  // compare.
  void SetUp() override {
    ASSERT_NE(FServeur.Port(), 0);
    FModuleLocal = LireOctets(EcrireModule("admin", "3.2.0.17", "local"));
    FModuleServeur = LireOctets(CompilerCatalogueMsgfmt(FDossier.Chemin(), "serveur", PoModule("3.2.0.18", "serveur")));
    ASSERT_FALSE(FModuleServeur.empty());
    // The address ends with a slash and the module's file name is appended to it, giving
    // langues/admin.mo.
    EcrireLng("[Configuration]\nCheminMiseAJour=" + FServeur.Url("langues/") + "\n[Module_A]\nFichier=admin.mo\n");
  }
  void Servir(const std::string& ANom, const std::string& AOctets) { FServeur.EcrireFichier("langues/" + ANom, AOctets); }
  std::string ModuleLocal() const { return LireOctets(FBinaires / "admin.mo"); }
  String Chemin() const { return Utf8VersString((FBinaires / "admin.mo").string()); }

  TServeurHttpLocal FServeur;
  std::string FModuleLocal;
  std::string FModuleServeur;
};

TEST_F(MiseAJourModule, EmpreinteComparee) {
  const std::string empreinte = platform::EmpreinteMd5Hexa(FModuleLocal);
  std::string minuscules = empreinte;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values.
  for (char& c : minuscules) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The served digest must equal the local file's in full, letter case aside. A trailing line
  // feed, a leading space, a missing last character or no digest at all each count as a mismatch
  // and cause a download.
  const struct {
    std::string Md5;  // empty: none served (404)
    bool Telecharge;
  } cas[] = {
      {empreinte, false},
      {minuscules, false},
      {empreinte + "\n", true},
      {" " + empreinte, true},
      {std::string(32, '0'), true},
      {empreinte.substr(0, 31), true},
      {"", true},
  };
  // The digest is compared with the local file, not with the served module: when it matches, the
  // local bytes stay although the server holds others.
  Servir("admin.mo", FModuleServeur);
  for (const auto& c : cas) {
    // An earlier case may have replaced the file, so each one starts again from the local module.
    std::ofstream(FBinaires / "admin.mo", std::ios::binary) << FModuleLocal;
    if (c.Md5.empty())
      FServeur.SupprimerFichier("langues/admin.mo.md5");
    else
      Servir("admin.mo.md5", c.Md5);
    std::vector<String> lignes;
    TCustomTraceur traceur;
    traceur.SetOnTraceChangeEvent([&](TCustomTraceur*, const String& ALigne) { lignes.push_back(ALigne); });
    // True means that the module is up to date, whether or not a download was needed.
    EXPECT_TRUE(TModuleDeRessources(Chemin(), &traceur).MettreAJour(Utf8VersString(FServeur.Url("langues/"))))
        << Lignes(lignes);
    EXPECT_EQ(ModuleLocal(), c.Telecharge ? FModuleServeur : FModuleLocal) << c.Md5;
    const String attendues[] = {
        u"Mise à jour de " + Chemin() + u" depuis " + Utf8VersString(FServeur.Url("langues/admin.mo")),
        Chemin() + (c.Telecharge ? u" MD5 invalide, mise à jour nécessaire" : u" MD5 OK, pas de MAJ"),
        Chemin() + u" est à jour",
    };
    // Must be an assertion that stops the test, since the loop below indexes three lines.
    ASSERT_EQ(lignes.size(), 3u) << Lignes(lignes);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(lignes[i], attendues[i] + u"\r\n");
  }
}

// Loading with an update address refreshes the module, then loads it
// without a version check.
TEST_F(MiseAJourModule, ChargementApresMiseAJour) {
  Servir("admin.mo", FModuleServeur);
  // Cannot equal an MD5 in hexadecimal, which has 32 digits, so the download is certain.
  Servir("admin.mo.md5", "0");
  TChangementDeLangue changement(Emplacement());
  bool charge = false;
  const std::vector<String> lignes = Charger(changement, charge);
  EXPECT_TRUE(charge) << Lignes(lignes);
  EXPECT_EQ(ChargerChaineRessource(ChangementDeLangue_RS_ModuleIntrouvable), u"serveur");
  EXPECT_TRUE(ContientLigne(lignes, Chemin() + u" est à jour")) << Lignes(lignes);

  // A module not there yet is downloaded (no digest asked).
  fs::remove(FBinaires / "admin.mo");
  // Removes the translator installed by the first load. The same object then loads a second time,
  // now with no file in place.
  InstallerTraducteurRessources(nullptr);
  const std::vector<String> lignesSansFichier = Charger(changement, charge);
  EXPECT_TRUE(charge) << Lignes(lignesSansFichier);
  EXPECT_EQ(ModuleLocal(), FModuleServeur);
  EXPECT_FALSE(ContientLigne(lignesSansFichier, u"MD5")) << Lignes(lignesSansFichier);
}

// A failed or refused download leaves the old module, which still loads.
TEST_F(MiseAJourModule, EchecsLaissentLAncienModule) {
  // No digest is served in this test, so each case goes as far as the download. The cases are a
  // module cut in half, a page that is no module, and a file the server does not have.
  const struct {
    const char* Cas;
    std::string Module;  // served as admin.mo; empty: none (404)
  } cas[] = {
      {"tronque", FModuleServeur.substr(0, FModuleServeur.size() / 2)},
      {"quelconque", "<html>pas un module</html>"},
      {"absent", ""},
  };
  for (const auto& c : cas) {
    if (c.Module.empty())
      FServeur.SupprimerFichier("langues/admin.mo");
    else
      Servir("admin.mo", c.Module);
    // Detached so that "local" read below can only come from this load.
    DetacherCataloguesTraductions();
    TChangementDeLangue changement(Emplacement());
    bool charge = false;
    const std::vector<String> lignes = Charger(changement, charge);
    EXPECT_TRUE(charge) << c.Cas;
    // The bytes must be identical: a bad download may not replace or damage the file in place.
    EXPECT_EQ(ModuleLocal(), FModuleLocal) << c.Cas;
    EXPECT_EQ(ChargerChaineRessource(ChangementDeLangue_RS_ModuleIntrouvable), u"local") << c.Cas;
    EXPECT_TRUE(ContientLigne(lignes, u"Échec de la mise à jour de " + Chemin())) << c.Cas << Lignes(lignes);
  }
}

// A stopped server and an address of another scheme: traced, and the caller
// goes on with the module in place.
TEST_F(MiseAJourModule, ServeurArreteOuAdresseRefusee) {
  // The server's address is still used below, so the first case is a connection that nobody
  // answers.
  FServeur.Arreter();
  // The explicit std::string gives the list a single element type, which the loop needs to deduce
  // it.
  for (const std::string& adresse : {FServeur.Url("langues/"), std::string("ftp://127.0.0.1/langues/"),
                                     std::string("file:///etc/")}) {
    EcrireLng("[Configuration]\nCheminMiseAJour=" + adresse + "\n[Module_A]\nFichier=admin.mo\n");
    DetacherCataloguesTraductions();
    TChangementDeLangue changement(Emplacement());
    bool charge = false;
    const std::vector<String> lignes = Charger(changement, charge);
    // A failed refresh is only traced: the load goes on with the file in place and still reports
    // success.
    EXPECT_TRUE(charge) << adresse;
    EXPECT_EQ(ModuleLocal(), FModuleLocal) << adresse;
    EXPECT_TRUE(ContientLigne(lignes, u"Échec de la mise à jour de " + Chemin())) << Lignes(lignes);
  }
}

}  // namespace
}  // namespace ql::test_ChangementDeLangue
