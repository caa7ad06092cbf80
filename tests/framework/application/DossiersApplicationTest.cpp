#include "framework/application/DossiersApplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "framework/application/InformationApplication.h"
#include "framework/base/Exception.h"
#include "framework/systeme/LigneDeCommande.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_DossiersApplication {
namespace {

namespace fs = std::filesystem;

String Natif(const fs::path& AChemin) { return Utf8VersString(AChemin.string()); }

// A home folder of its own, with no variable that moves the bases.
class DossierSpecialTest : public ::testing::Test {
 protected:
  TDossierTemporaireTest FDossier;
  TVariableEnvironnementTemporaire FHome{"HOME", FDossier.Chemin().c_str()};
  TVariableEnvironnementTemporaire FDonnees{kVariableDonnees, nullptr};
  TVariableEnvironnementTemporaire FXdgData{"XDG_DATA_HOME", nullptr};
  TVariableEnvironnementTemporaire FXdgDocuments{"XDG_DOCUMENTS_DIR", nullptr};
  TVariableEnvironnementTemporaire FTemp{"TEMP", nullptr};
  TVariableEnvironnementTemporaire FTmpdir{"TMPDIR", nullptr};
  TVariableEnvironnementTemporaire FSurcharge{kVariableSurchargeRepertoires, nullptr};
  TSimulationLigneDeCommande FLigne{{u"/opt/velmora/bailiwick"}};

  IPtr<IDossierSpecial> FDossiers = Creer<TDossierSpecial>(Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_AdminControleur, TypeVersion::Create({3, 2, 0, 17}), win64, ITALIE, seAucune));

  String Racine() const { return Natif(FDossier.Chemin() / ".local/share/Quorlane"); }
};

TEST_F(DossierSpecialTest, EachLevelAddsItsFolder) {
  const String produit = Racine() + u"/VELMORA";
  const String application = produit + u"/Administration Contrôleur VELMORA";
  struct Cas {
    TypeNiveauDossierSpecial Niveau;
    String Attendu;
  };
  const Cas cas[] = {
      {NDS_Societe, Racine()},
      {NDS_Produit, produit},
      {NDS_Application, application},
      {NDS_ApplicationCommun, application + u"/TOUTES VERSIONS"},
      {NDS_AppliVersionnee, application + u"/VERSION 3.2.0.17"},
  };
  for (const Cas& c : cas) EXPECT_EQ(FDossiers->GetDossierSpecial(kBaseDonneesMachine, c.Niveau, 0), c.Attendu);
  // Without option 1 nothing is created.
  EXPECT_FALSE(fs::exists(FDossier.Chemin() / ".local"));
}

TEST_F(DossierSpecialTest, CountryNameAndInstanceFollowTheLevel) {
  EXPECT_EQ(FDossiers->GetDossierSpecial(kBaseDonneesMachine, NDS_Produit, kOptionSousDossierPays, u"Journaux"),
            Racine() + u"/VELMORA/IT/Journaux");
  TSimulationLigneDeCommande ligne({u"/opt/velmora/bailiwick", u"-instance", u"essai"});
  EXPECT_EQ(FDossiers->GetDossierSpecial(kBaseDonneesMachine, NDS_Societe, kOptionSousDossierPays, u"Journaux"),
            Racine() + u"/IT/Journaux/essai");
  EXPECT_EQ(FDossiers->GetDossierSpecial(kBaseDonneesMachine, NDS_Societe, 0), Racine() + u"/essai");
}

TEST_F(DossierSpecialTest, AnInstanceNameThatIsAPathIsRefused) {
  for (const char16_t* instance : {u"..", u"a/../../b", u"."}) {
    TSimulationLigneDeCommande ligne({u"/opt/velmora/bailiwick", u"-instance", instance});
    EXPECT_THROW(FDossiers->GetDossierSpecial(kBaseDonneesMachine, NDS_Societe, kOptionCreerDossier),
                 EArgumentException);
  }
}

TEST_F(DossierSpecialTest, BasesFollowTheirVariables) {
  EXPECT_EQ(FDossiers->GetDossierSpecial(kBaseDocuments, NDS_Societe, 0), Natif(FDossier.Chemin() / "Documents/Quorlane"));
  EXPECT_EQ(FDossiers->GetDossierSpecial(kBaseTemporaire, NDS_Societe, 0), u"/tmp/Quorlane");
  {
    TVariableEnvironnementTemporaire tmpdir("TMPDIR", "/var/tmp/t");
    EXPECT_EQ(FDossiers->GetDossierSpecial(kBaseTemporaire, NDS_Societe, 0), u"/var/tmp/t/Quorlane");
    TVariableEnvironnementTemporaire temp("TEMP", "/var/tmp/temp");  // TEMP first
    EXPECT_EQ(FDossiers->GetDossierSpecial(kBaseTemporaire, NDS_Societe, 0), u"/var/tmp/temp/Quorlane");
  }
  TVariableEnvironnementTemporaire documents("XDG_DOCUMENTS_DIR", "/srv/docs");
  EXPECT_EQ(FDossiers->GetDossierSpecial(kBaseDocuments, NDS_Societe, 0), u"/srv/docs/Quorlane");
  TVariableEnvironnementTemporaire xdg("XDG_DATA_HOME", "/srv/xdg");
  EXPECT_EQ(FDossiers->GetDossierSpecial(kBaseDonneesMachine, NDS_Societe, 0), u"/srv/xdg/Quorlane");
  TVariableEnvironnementTemporaire donnees(kVariableDonnees, "/srv/donnees");
  EXPECT_EQ(FDossiers->GetDossierSpecial(kBaseDonneesMachine, NDS_Societe, 0), u"/srv/donnees/Quorlane");
  TSimulationLigneDeCommande ligne({u"/opt/velmora/bailiwick", u"-donnees", u"/srv/ligne"});
  EXPECT_EQ(FDossiers->GetDossierSpecial(kBaseDonneesMachine, NDS_Societe, 0), u"/srv/ligne/Quorlane");
  EXPECT_THROW(FDossiers->GetDossierSpecial(3, NDS_Societe, 0), EArgumentException);
}

TEST_F(DossierSpecialTest, OptionOneCreatesThePrivateFolder) {
  const String dossier = FDossiers->GetDossierSpecial(kBaseDonneesMachine, NDS_AppliVersionnee,
                                                      kOptionCreerDossier | kOptionSousDossierPays);
  const fs::path chemin = StringVersUtf8(dossier);
  ASSERT_TRUE(fs::is_directory(chemin));
  EXPECT_EQ(fs::status(chemin).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(chemin.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  // Creating again is no fault.
  EXPECT_EQ(FDossiers->GetDossierSpecial(kBaseDonneesMachine, NDS_AppliVersionnee,
                                         kOptionCreerDossier | kOptionSousDossierPays),
            dossier);
}

TEST_F(DossierSpecialTest, ApplicationDataFolderIsComputedOnceAndCreated) {
  const String dossier = FDossiers->GetDossierDonneesApplication();
  EXPECT_EQ(dossier, Racine() + u"/VELMORA/Administration Contrôleur VELMORA");
  EXPECT_TRUE(fs::is_directory(StringVersUtf8(dossier)));
  TVariableEnvironnementTemporaire donnees(kVariableDonnees, "/srv/ailleurs");
  EXPECT_EQ(FDossiers->GetDossierDonneesApplication(), dossier);
}

TEST_F(DossierSpecialTest, InternalFolderOfTheExecutable) {
  EXPECT_EQ(RepertoireInterneApplicationPour(u"/opt/velmora/bin/bailiwick.bin"),
            Racine() + u"/_Interne/Applications/#opt#velmora#bin#bailiwick/");
  EXPECT_EQ(RepertoireInterneApplicationPour(u"/opt/v.1/castellan"),
            Racine() + u"/_Interne/Applications/#opt#v.1#castellan/");
  TVariableEnvironnementTemporaire surcharge(kVariableSurchargeRepertoires, "/srv/surcharge");
  EXPECT_EQ(RepertoireInterneApplicationPour(u"/opt/castellan"), u"/srv/surcharge/Quorlane/_Interne/Applications/#opt#castellan/");
}

}  // namespace
}  // namespace ql::test_DossiersApplication
