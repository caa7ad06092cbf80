/*
 * Checks how folder paths are built from a root, the product, the application, the version, the
 * country and an instance name. The fixture gives each test its own home folder, so the expected
 * paths can be written in full and the machine's store starts empty. The tests then move a root by
 * one means at a time, such as an environment variable, a command-line option or a recorded
 * override, and compare the path that comes back. Some also look at the disk, for what was created
 * and with which permissions.
 */
#include "framework/application/DossiersApplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "framework/application/ContexteExecution.h"
#include "framework/application/InformationApplication.h"
#include "framework/application/ObjRegistre.h"
#include "framework/base/Exception.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/systeme/QLPath.h"
#include "platform/systeme/MagasinRegistre.h"
#include "platform/systeme/Processus.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_DossiersApplication {
namespace {

namespace fs = std::filesystem;

String Natif(const fs::path& AChemin) { return Utf8VersString(AChemin.string()); }

// Product and application kind are fixed, which is why the expected paths contain
// "VELMORA/CONTROLEUR". Version and country vary, and FRANCE gives the "FR" folder.
IPtr<IInformationApplication> Information(TypeVersion AVersion, TypePaysDistribution APays = FRANCE) {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, std::move(AVersion), win64, APays,
                                        seAucune);
}

// A home folder of its own (the machine's store below it), with no variable
// that moves the roots.
class DossierSpecialTest : public ::testing::Test {
 protected:
  // Builds a new object at each call, so nothing fixed by an earlier object carries over. Tests
  // that change a variable or an override call it again to see the effect.
  IPtr<IDossierSpecial> Dossiers(TypeVersion AVersion = TypeVersion::Create({2025, 8, 9}),
                                 IContexteExecution* AContexte = nullptr,
                                 ISurchargeRepertoiresWindows* ASurcharges = nullptr) {
    return Creer<TDossierSpecial>(Information(std::move(AVersion)), AContexte, ASurcharges);
  }
  // Has no trailing "/", so the expected texts go on with "/Quorlane".
  String Racine() const { return Natif(FDossier.Chemin() / ".local/share"); }
  // Records an override as an installation would.
  static void EcrireSurcharge(StringView ANom, StringView ADossier) {
    const IPtr<TSurchargeRepertoireWindows> surcharges = Creer<TSurchargeRepertoireWindows>();
    surcharges->AjouterSurcharge(ANom, ADossier);
    // Constructing the object is what records the overrides in the machine's store. The object
    // itself is dropped at once, and folders built later without any override object still find
    // them.
    Creer<TDossierSpecial>(nullptr, nullptr, surcharges.Get());
  }

  // Must stay the first member: FHome takes its path from it, and members are initialised in
  // declaration order and destroyed in reverse, so it outlives them.
  TDossierTemporaireTest FDossier;
  TVariableEnvironnementTemporaire FHome{"HOME", FDossier.Chemin().c_str()};
  TVariableEnvironnementTemporaire FDonnees{kVariableDonnees, nullptr};
  TVariableEnvironnementTemporaire FXdgData{"XDG_DATA_HOME", nullptr};
  TVariableEnvironnementTemporaire FXdgDocuments{"XDG_DOCUMENTS_DIR", nullptr};
  TVariableEnvironnementTemporaire FTemp{"TEMP", nullptr};
  TVariableEnvironnementTemporaire FTmpdir{"TMPDIR", nullptr};
  TVariableEnvironnementTemporaire FSurcharge{kVariableSurchargeRepertoires, nullptr};
  // The program path alone, with no "-instance" or "-donnees", either of which would change the
  // expected paths. Tests that need one simulate a second command line in a local scope.
  TSimulationLigneDeCommande FLigne{{u"/opt/velmora/castellan"}};
};

TEST_F(DossierSpecialTest, ChaqueNiveauAjouteSonDossier) {
  const IPtr<IDossierSpecial> dossiers = Dossiers();
  const String application = Racine() + u"/Quorlane/VELMORA/CONTROLEUR";
  const struct {
    TypeNiveauDossierSpecial Niveau;
    uint32_t Options;
    String Attendu;
  } cas[] = {
      {NDS_Societe, 0, Racine() + u"/Quorlane/"},
      {NDS_Produit, 0, Racine() + u"/Quorlane/VELMORA/"},
      {NDS_Application, 0, application + u"/"},
      {NDS_ApplicationCommun, 0, application + u"/TOUTES VERSIONS/"},
      {NDS_AppliVersionnee, 0, application + u"/VERSION 2025-0/"},
      {NDS_AppliVersionnee, kOptionSousDossierPays, application + u"/VERSION 2025-0/FR/"},
  };
  // The version folder takes the first number alone: 2025.8.9 gives "VERSION 2025-0", and neither
  // 8 nor 9 shows.
  for (const auto& c : cas) EXPECT_EQ(dossiers->GetDossier(kBaseDonneesMachine, c.Niveau, c.Options), c.Attendu);
  // The given name takes the place of the application's own folder, here AUTRE instead of
  // CONTROLEUR; the product folder above it stays.
  EXPECT_EQ(dossiers->GetDossierPourBase(u"AUTRE", kBaseDonneesMachine, NDS_Application, 0),
            Racine() + u"/Quorlane/VELMORA/AUTRE/");
  // Without option 1 nothing is created.
  EXPECT_FALSE(fs::exists(FDossier.Chemin() / ".local/share/Quorlane/VELMORA"));
  // A base number that stands for no root raises instead of falling back on a default one.
  EXPECT_THROW(dossiers->GetDossier(3, NDS_Societe, 0), EArgumentException);
}

TEST_F(DossierSpecialTest, DossierDeVersionAvecSonAnnee) {
  // Version 10 of the product is its 2012 version.
  EXPECT_EQ(Dossiers(TypeVersion::Create({10, 3}))->GetDossier(kBaseDonneesMachine, NDS_AppliVersionnee, 0),
            Racine() + u"/Quorlane/VELMORA/CONTROLEUR/VERSION 10-0 (2012)/");
}

TEST_F(DossierSpecialTest, OptionsTroisCreeLeDossierPrive) {
  // The two options are bits and combine: one creates the folder, the other adds the country below
  // the version.
  const String dossier =
      Dossiers()->GetDossier(kBaseDonneesMachine, NDS_AppliVersionnee, kOptionCreerDossier | kOptionSousDossierPays);
  EXPECT_EQ(dossier, Racine() + u"/Quorlane/VELMORA/CONTROLEUR/VERSION 2025-0/FR/");
  const fs::path chemin = StringVersUtf8(dossier);
  ASSERT_TRUE(fs::is_directory(chemin));
  // The text ends with "/", so the first parent_path() is the FR folder itself and the walk covers
  // it too. It stops before .local/share, which the product does not own. The mask leaves the nine
  // permission bits, which must be exactly 0700 at each level.
  for (fs::path p = chemin.parent_path(); p != FDossier.Chemin() / ".local/share"; p = p.parent_path())
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_all) << p;
}

TEST_F(DossierSpecialTest, NomPuisInstanceApresLePays) {
  const IPtr<IDossierSpecial> dossiers = Dossiers();
  // Simulated after the object was built, yet "B" appears in the path: the instance is read at
  // each call, not at construction.
  const TSimulationLigneDeCommande ligne({u"/opt/velmora/castellan", u"-instance", u"B"});
  EXPECT_EQ(dossiers->GetDossier(kBaseDonneesMachine, NDS_Produit, kOptionSousDossierPays, u"Journaux"),
            Racine() + u"/Quorlane/VELMORA/FR/Journaux/B/");
  // An instance name becomes a folder name, so a name that would climb out of the folder or denote
  // the folder itself is refused, even when creation is asked for.
  for (const char16_t* instance : {u"..", u"a/../../b", u"."}) {
    const TSimulationLigneDeCommande refusee({u"/opt/velmora/castellan", u"-instance", instance});
    EXPECT_THROW(dossiers->GetDossier(kBaseDonneesMachine, NDS_Societe, kOptionCreerDossier), EArgumentException);
  }
}

TEST_F(DossierSpecialTest, RacinesSelonLeursVariables) {
  EXPECT_EQ(Dossiers()->GetDossier(kBaseDocuments, NDS_Societe, 0), Natif(FDossier.Chemin() / "Documents/Quorlane/"));
  EXPECT_EQ(Dossiers()->GetDossier(kBaseTemporaire, NDS_Societe, 0),
            TPath::Combine({Utf8VersString(platform::DossierTemporaire()), u"Quorlane"}) + u"/");
  {
    // TMPDIR stays set while TEMP is added, so the second result shows which of the two wins and
    // not merely that TEMP is read.
    const TVariableEnvironnementTemporaire tmpdir("TMPDIR", "/var/tmp/t");
    EXPECT_EQ(Dossiers()->GetDossier(kBaseTemporaire, NDS_Societe, 0), u"/var/tmp/t/Quorlane/");
    const TVariableEnvironnementTemporaire temp("TEMP", "/var/tmp/temp");  // TEMP first
    EXPECT_EQ(Dossiers()->GetDossier(kBaseTemporaire, NDS_Societe, 0), u"/var/tmp/temp/Quorlane/");
  }
  const TVariableEnvironnementTemporaire documents("XDG_DOCUMENTS_DIR", "/srv/docs");
  EXPECT_EQ(Dossiers()->GetDossier(kBaseDocuments, NDS_Societe, 0), u"/srv/docs/Quorlane/");
  // The option replaces the root alone; the level's folders are still added below it.
  const TSimulationLigneDeCommande ligne({u"/opt/velmora/castellan", u"-donnees", u"/srv/ligne"});
  EXPECT_EQ(Dossiers()->GetDossier(kBaseDonneesMachine, NDS_Societe, 0), u"/srv/ligne/Quorlane/");
}

TEST_F(DossierSpecialTest, SurchargesDuMagasinMachine) {
  EcrireSurcharge(kSurchargeDonneesCommunes, u"/x");
  EcrireSurcharge(kSurchargeDocuments, u"/docs");
  EXPECT_EQ(Dossiers()->GetDossier(kBaseDonneesMachine, NDS_AppliVersionnee, kOptionSousDossierPays),
            u"/x/Quorlane/VELMORA/CONTROLEUR/VERSION 2025-0/FR/");
  EXPECT_EQ(Dossiers()->GetDossier(kBaseDocuments, NDS_Societe, 0), u"/docs/Quorlane/");
  // The value named by the program's own folder wins.
  String dossierProgramme = DossierBinaire(true);
  // The override is named by the program's folder without its final "/". The size test keeps a
  // bare "/" from becoming an empty name.
  if (dossierProgramme.size() > 1 && dossierProgramme.back() == u'/') dossierProgramme.pop_back();
  EcrireSurcharge(dossierProgramme, u"/y");
  EXPECT_EQ(Dossiers()->GetDossier(kBaseDonneesMachine, NDS_Societe, 0), u"/y/Quorlane/");
  // The internal folder follows the same override as the machine data: it is under /y and no
  // longer under /x.
  EXPECT_EQ(DossierInterneApplication(u"/opt/castellan"), u"/y/Quorlane/_Interne/Applications/#opt#castellan/");
}

TEST_F(DossierSpecialTest, SurchargeSansDroitDEcritureIgnoree) {
  // The machine's store folder is a plain file: the key cannot be created.
  fs::create_directories(FDossier.Chemin() / ".local/share");
  // A file where the folder should be makes creation fail whatever the user's rights, which
  // permission bits would not do for root.
  std::ofstream(FDossier.Chemin() / ".local/share/Quorlane") << "fichier";
  const IPtr<TSurchargeRepertoireWindows> surcharges = Creer<TSurchargeRepertoireWindows>();
  // The first value recorded under a name stays: adding the name again returns false and leaves
  // "/x" in place.
  EXPECT_TRUE(surcharges->AjouterSurcharge(kSurchargeDonneesCommunes, u"/x"));
  EXPECT_FALSE(surcharges->AjouterSurcharge(kSurchargeDonneesCommunes, u"/z"));
  EXPECT_EQ(surcharges->ValeurSurcharge(kSurchargeDonneesCommunes), u"/x");
  EXPECT_EQ(MessageLeve([&] { surcharges->ValeurSurcharge(u"inconnue"); }), u"Élément introuvable");
  // Construction must get through the failed recording without raising. The override "/x" then has
  // no effect, and the root remains the one under the home folder.
  const IPtr<IDossierSpecial> dossiers = Creer<TDossierSpecial>(Information(TypeVersion::Create({2025})), nullptr,
                                                               surcharges.Get());
  EXPECT_EQ(dossiers->GetDossier(kBaseDonneesMachine, NDS_Societe, 0), Racine() + u"/Quorlane/");
}

TEST_F(DossierSpecialTest, DossiersDesContextes) {
  const IPtr<IDossierSpecial> dossiers = Dossiers();
  const String base = Racine() + u"/Quorlane/VELMORA/CONTROLEUR/VERSION 2025-0/";
  // Kinds 0 to 2 each have their own folder under the country, followed by the context's name.
  // Kind 3 stops at the version folder, with neither country nor name.
  const struct {
    uint8_t Genre;
    String Attendu;
  } cas[] = {{0, base + u"FR/Serveurs/S1/"},
             {1, base + u"FR/Plannings/S1/"},
             {2, base + u"FR/Installations/S1/"},
             {3, base}};
  for (const auto& c : cas) {
    const IPtr<IContexteExecution> contexte = Creer<TContexteExecution>(c.Genre, u"S1");
    EXPECT_EQ(dossiers->GetDossierDonneesContexte(*contexte), c.Attendu) << int(c.Genre);
    // A context given at construction must lead to the same folder as the same context passed to
    // GetDossierDonneesContexte.
    EXPECT_EQ(Dossiers(TypeVersion::Create({2025, 8, 9}), contexte.Get())->GetDossierDonnees(), c.Attendu);
  }
}

TEST_F(DossierSpecialTest, DossierDeDonneesFixeAuPremierUsage) {
  const IPtr<IDossierSpecial> dossiers = Dossiers();
  const String dossier = dossiers->GetDossierDonnees();
  EXPECT_EQ(dossier, Racine() + u"/Quorlane/VELMORA/CONTROLEUR/VERSION 2025-0/FR/");
  EXPECT_TRUE(fs::is_directory(StringVersUtf8(dossier)));
  // Set after the first call, so this object keeps its folder. SetDossierDonnees can still replace
  // it, while the new object at the end of the test does follow the variable.
  const TVariableEnvironnementTemporaire donnees(kVariableDonnees, "/srv/ailleurs");
  EXPECT_EQ(dossiers->GetDossierDonnees(), dossier);
  const String autre = Natif(FDossier.Chemin() / "autre");
  EXPECT_TRUE(dossiers->SetDossierDonnees(autre));
  EXPECT_EQ(dossiers->GetDossierDonnees(), autre + u"/");
  // Without application information: the application level, not versioned.
  EXPECT_EQ(Creer<TDossierSpecial>(nullptr)->GetDossierDonnees(), u"/srv/ailleurs/Quorlane/");
}

TEST_F(DossierSpecialTest, DossierInterneDeLExecutable) {
  // The executable's whole path becomes one folder name: each "/" turns into "#" and the extension
  // is dropped. In the next case the dot of "v.1" belongs to a folder, so it stays.
  EXPECT_EQ(DossierInterneApplication(u"/opt/velmora/bin/bailiwick.bin"),
            Racine() + u"/Quorlane/_Interne/Applications/#opt#velmora#bin#bailiwick/");
  EXPECT_EQ(DossierInterneApplication(u"/opt/v.1/castellan"),
            Racine() + u"/Quorlane/_Interne/Applications/#opt#v.1#castellan/");
  const TVariableEnvironnementTemporaire surcharge(kVariableSurchargeRepertoires, "/srv/surcharge");
  EXPECT_EQ(DossierInterneApplication(u"/opt/castellan"), u"/srv/surcharge/Quorlane/_Interne/Applications/#opt#castellan/");
}

}  // namespace
}  // namespace ql::test_DossiersApplication
