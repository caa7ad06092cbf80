/*
 * Checks the identity record of an application: its names and titles, the year derived from a
 * version number, and the deployment environment. The naming tests are tables of inputs and
 * expected texts, run against records made by one helper. The environment tests create a record
 * for each source, none, variable or registry, after preparing that source, since the record has
 * to find the value there. The registry tests redirect the user's configuration folder to a
 * temporary one, so they neither read nor change the real settings.
 */
#include "framework/application/InformationApplication.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "framework/application/ObjRegistre.h"
#include "platform/systeme/Processus.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_InformationApplication {
namespace {

// The defaults describe a controller at version 2025.8.9 with no environment source, so a test
// states only what it varies. Passing {} as the version gives one without numbers.
IPtr<IInformationApplication> Information(TypeGenreApplicationQuorlane AGenre = KAP_Controleur,
                                          TypeVersion AVersion = TypeVersion::Create({2025, 8, 9}),
                                          TypeSourceEnvironnement ASource = seAucune, String AIdProduit = u"VELMORA") {
  return Creer<TInformationApplication>(std::move(AIdProduit), PQL_KX, AGenre, std::move(AVersion), win64, FRANCE,
                                        ASource);
}

TEST(TInformationApplication, NamesTitleYearAndCodes) {
  const IPtr<IInformationApplication> information = Information();
  EXPECT_EQ(information->NomProduit(), u"VELMORA");
  EXPECT_EQ(information->Titre(), u"Contrôleur VELMORA");
  EXPECT_EQ(information->NomProduitEtAnnee(), u"VELMORA 2025");
  EXPECT_EQ(information->AnneeVersion(), u"2025");
  EXPECT_EQ(information->IdProduit(), u"VELMORA");
  EXPECT_EQ(information->CodeGenreApplication(), u"CONTROLEUR");
  EXPECT_EQ(information->Produit(), PQL_KX);
  EXPECT_EQ(information->GenreApplication(), KAP_Controleur);
  EXPECT_EQ(information->Plateforme(), win64);
  EXPECT_FALSE(information->EnvironnementConfigurable());
  EXPECT_EQ(Information(KAP_AdminControleur)->CodeGenreApplication(), u"ADMINCONTROLEUR");
  // A version without numbers has no year, and the name then stands alone, with no trailing space.
  EXPECT_EQ(Information(KAP_Client, TypeVersion())->NomProduitEtAnnee(), u"VELMORA");

  // An undefined kind names and titles itself by the product code.
  const IPtr<IInformationApplication> indefini = Information(KAP_Indefini, TypeVersion::Create({10}), seAucune, u"OUTIL");
  EXPECT_EQ(indefini->NomProduit(), u"OUTIL");
  EXPECT_EQ(indefini->Titre(), u"OUTIL");
  // The record gives an empty code for this kind, whereas the free function
  // CodeGenreApplicationQuorlane, checked further down, gives INDEFINI.
  EXPECT_EQ(indefini->CodeGenreApplication(), u"");
  // Major 10 becomes 10 + 2002 = 2012, even for an undefined kind.
  EXPECT_EQ(indefini->NomProduitEtAnnee(), u"OUTIL 2012");

  EXPECT_EQ(CodeProduitQuorlane(PQL_NONASSIGNE), u"");
  EXPECT_EQ(CodeProduitQuorlane(PQL_KX), u"VELMORA");
  // Pins the numeric value, so that renumbering the enumeration fails here.
  EXPECT_EQ(static_cast<int>(PQL_KX), 4);
}

// The version, product and kind come from the arguments and not from the record, so one record
// serves every row.
TEST(TInformationApplication, NomApplicationPourProduit) {
  const IPtr<IInformationApplication> information = Information();
  const TypeVersion version = TypeVersion::Create({2025, 8, 9});
  struct TCas {
    TypeVersion Version;
    int32_t Nombre;
    uint32_t Options;
    TypeProduitQuorlane Produit;
    TypeGenreApplicationQuorlane Genre;
    const char16_t* Attendu;
  };
  const TCas cas[] = {
      {version, 3, kNomApplicationAvecGenre, PQL_KX, KAP_Controleur, u"Contrôleur VELMORA 2025.8.9"},
      {version, 0, kNomApplicationSansNom, PQL_KX, KAP_Controleur, u""},
      {version, 0, kNomApplicationAvecPlateforme, PQL_KX, KAP_Controleur, u"VELMORA (64bit)"},
      {version, 2, 0, PQL_KX, KAP_Controleur, u"VELMORA 2025.8.9"},  // every number after the year
      {version, 1, 0, PQL_KX, KAP_Controleur, u"VELMORA 2025"},
      {TypeVersion::Create({10, 3, 1}), 3, 0, PQL_KX, KAP_Controleur, u"VELMORA 2012.3.1"},
      {TypeVersion::Create({3, 2, 0, 17}), 2, 0, PQL_KX, KAP_Controleur, u"VELMORA - 3.2"},
      {TypeVersion::Create({2025}), 3, 0, PQL_KX, KAP_Controleur, u"VELMORA 2025"},
      {version, 3, kNomApplicationSansNom, PQL_KX, KAP_Controleur, u" 2025.8.9"},
      {version, 0, kNomApplicationAvecGenre, PQL_KX, KAP_AdminControleur, u"Administration Contrôleur VELMORA"},
      {version, 0, kNomApplicationAvecGenre | kNomApplicationAvecPlateforme, PQL_KX, KAP_Client,
       u"Client VELMORA (64bit)"},
      // A product this system does not know has no name; its numbers are not years.
      {TypeVersion::Create({10, 1}), 2, kNomApplicationAvecGenre, PQL_Reserve1, KAP_Client, u"Client  - 10.1"},
  };
  for (const TCas& c : cas) {
    EXPECT_EQ(information->NomApplicationPourProduit(c.Version, c.Nombre, c.Options, c.Produit, c.Genre), c.Attendu)
        << StringVersUtf8(c.Attendu);
  }
  // The shorter forms take the rest from the record: here its version, product and kind, on the
  // next line its product and kind with another version.
  EXPECT_EQ(information->NomApplication(3, kNomApplicationAvecGenre), u"Contrôleur VELMORA 2025.8.9");
  EXPECT_EQ(information->NomApplicationPourVersion(TypeVersion::Create({2026, 1}), 2, 0), u"VELMORA 2026.1");
}

TEST(TInformationApplication, YearsOfVersions) {
  const IPtr<IInformationApplication> information = Information();
  struct TCas {
    uint32_t Majeure;
    uint32_t Annee;
  };
  // The rows sit on both edges of the conversion: 4 to 15 gain 2002 (4 gives 2006, 15 gives 2017),
  // while 3 and 16 stay as they are, like a major that is already a year.
  for (const TCas& c : {TCas{3, 3}, TCas{4, 2006}, TCas{10, 2012}, TCas{15, 2017}, TCas{16, 16}, TCas{2025, 2025}}) {
    EXPECT_EQ(information->AnneeDeVersion(c.Majeure), c.Annee) << c.Majeure;
    // For a product other than PQL_KX the same majors come back unchanged.
    EXPECT_EQ(information->AnneeDeVersionProduit(c.Majeure, PQL_Reserve2, 0), c.Majeure) << c.Majeure;
  }
  // The last argument shifts the year: 10 + 2002 + 1 = 2013.
  EXPECT_EQ(information->AnneeDeVersionProduit(10, PQL_KX, 1), 2013u);
  EXPECT_EQ(information->AnneeDeVersionEnTexte(12), u"2014");
}

// The one-letter name shows where each kind puts the product: after a word, before one, or joined
// to a suffix as in "P.net". The last row is one past KAP_ClientEchangeData and checks the
// fallback, the bare name with an empty code.
TEST(NomGenreApplication, EachKind) {
  struct TCas {
    TypeGenreApplicationQuorlane Genre;
    const char16_t* Nom;
    const char16_t* Code;
  };
  const TCas cas[] = {
      {KAP_Monoposte, u"P Monoposte", u"MONOPOSTE"},
      {KAP_Client, u"Client P", u"CLIENT"},
      {KAP_ServeurDonnees, u"Serveur P", u"SERVEUR"},
      {KAP_Relais, u"Relais P", u"RELAIS"},
      {KAP_ServeurHttp, u"P.net", u"POINTNET"},
      {KAP_Controleur, u"Contrôleur P", u"CONTROLEUR"},
      {KAP_ServiceWeb, u"Service web P", u"SERVICEWEB"},
      {KAP_AdminServeurDonnees, u"Administration Serveur P", u"ADMINSERVEUR"},
      {KAP_AdminRelais, u"Administration Relais P", u"ADMINRELAIS"},
      {KAP_AdminServeurHttp, u"Administration P.net", u"ADMINSERVEURHTTP"},
      {KAP_AdminControleur, u"Administration Contrôleur P", u"ADMINCONTROLEUR"},
      {KAP_AdminServiceWeb, u"Administration Service web P", u"ADMINSERVICEWEB"},
      {KAP_Penwick, u"Application P", u"PENWICK"},
      {KAP_Indefini, u"Application P", u"INDEFINI"},
      {KAP_Surveillant, u"Surveillant P", u"SURVEILLANT"},
      {KAP_AdminClientEchangeData, u"Administration P.data", u"ADMINCLIENTECHANGEDATA"},
      {KAP_ClientEchangeData, u"P.data", u"CLIENTECHANGEDATA"},
      {static_cast<TypeGenreApplicationQuorlane>(KAP_ClientEchangeData + 1), u"P", u""},
  };
  for (const TCas& c : cas) {
    EXPECT_EQ(NomGenreApplication(u"P", c.Genre), c.Nom) << static_cast<int>(c.Genre);
    EXPECT_EQ(CodeGenreApplicationQuorlane(c.Genre), c.Code) << static_cast<int>(c.Genre);
  }
}

TEST(TInformationApplication, EnvironmentFromTheVariable) {
  struct TCas {
    const char* Valeur;
    TypeEnvironnementDeploiement Attendu;
  };
  // Case does not matter in the value. An unknown word, an empty value and an absent variable,
  // written as nullptr, all give production.
  const TCas cas[] = {{"Staging", edStaging},         {"test", edProduction},       {"", edProduction},
                      {nullptr, edProduction},        {"DEVELOPMENT", edDevelopment}, {"production", edProduction}};
  for (const TCas& c : cas) {
    const TVariableEnvironnementTemporaire variable("QL_ENVIRONNEMENT", c.Valeur);
    const IPtr<IInformationApplication> information = Information(KAP_Controleur, {}, seVariableEnvironnement);
    EXPECT_EQ(information->Environnement(), c.Attendu) << (c.Valeur ? c.Valeur : "(absent)");
    EXPECT_TRUE(information->EnvironnementConfigurable());
    // Without a source the variable is not read.
    EXPECT_EQ(Information(KAP_Controleur, {}, seAucune)->Environnement(), edProduction);
  }
  const IPtr<IInformationApplication> information = Information(KAP_Controleur, {}, seVariableEnvironnement);
  // A value set on the record replaces the one it found at its source.
  information->SetEnvironnement(edDevelopment);
  EXPECT_EQ(information->Environnement(), edDevelopment);
}

// Members are initialised in declaration order, so the folder has to come before the variable that
// points XDG_CONFIG_HOME at it. FExecutable is the name under which the tests expect this
// program's value.
class EnvironnementRegistreTest : public ::testing::Test {
 protected:
  TDossierTemporaireTest FDossier;
  TVariableEnvironnementTemporaire FConfiguration{"XDG_CONFIG_HOME", FDossier.Chemin().c_str()};
  String FExecutable = Utf8VersString(platform::CheminExecutable());
};

TEST_F(EnvironnementRegistreTest, ReadsAndWritesTheValueOfTheExecutablePath) {
  // A missing key gives production.
  EXPECT_EQ(Information(KAP_Controleur, {}, seRegistre)->Environnement(), edProduction);

  TRegistre registre;
  registre.EcrireUserClef(kClefEnvironnementDeploiement, FExecutable, u"Staging");
  // Fatal on purpose: if this write failed, the checks below would blame the reading.
  ASSERT_FALSE(registre.WasError());
  const IPtr<IInformationApplication> information = Information(KAP_Controleur, {}, seRegistre);
  EXPECT_EQ(information->Environnement(), edStaging);

  information->SetEnvironnement(edDevelopment);
  EXPECT_EQ(information->Environnement(), edDevelopment);
  // Read back through a separate registry object, which shows that the setter wrote to the store
  // under the executable's path, in lower case, and did not only change the record.
  EXPECT_EQ(registre.LireUserClef(kClefEnvironnementDeploiement, FExecutable), u"development");
  EXPECT_EQ(Information(KAP_Controleur, {}, seRegistre)->Environnement(), edDevelopment);
  // A value under another path is not this program's.
  registre.EcrireUserClef(kClefEnvironnementDeploiement, FExecutable, u"");
  // The line above empties this program's own value first; otherwise the "development" written
  // earlier would still be found and the check for production would prove nothing about the other
  // path.
  registre.EcrireUserClef(kClefEnvironnementDeploiement, u"/autre/programme", u"staging");
  EXPECT_EQ(Information(KAP_Controleur, {}, seRegistre)->Environnement(), edProduction);
}

TEST_F(EnvironnementRegistreTest, AStoreThatCannotBeWrittenRefusesTheWriteButReadsProduction) {
  // The user store's folder is a plain file: neither root nor anyone can
  // create the store in it.
  std::ofstream(FDossier.Chemin() / "Quorlane") << "pas un dossier";
  const IPtr<IInformationApplication> information = Information(KAP_Controleur, {}, seRegistre);
  EXPECT_EQ(information->Environnement(), edProduction);
  EXPECT_THROW(information->SetEnvironnement(edStaging), Exception);
  // The refused write leaves the record as it was: staging is not kept in memory when it could not
  // be stored.
  EXPECT_EQ(information->Environnement(), edProduction);
  // Permission bits do not stop root, so for that user the write would succeed and the expected
  // exception would not come.
  if (::geteuid() != 0) {
    // A read-only folder, for a user other than root.
    std::filesystem::remove(FDossier.Chemin() / "Quorlane");
    // The plain file is removed first, so that the refusal now comes from the folder's rights.
    // Read and execute still let the folder be listed and entered, but nothing can be created in
    // it.
    std::filesystem::permissions(FDossier.Chemin(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_THROW(information->SetEnvironnement(edStaging), Exception);
    // Gives the owner full rights again before the fixture's folder is torn down.
    std::filesystem::permissions(FDossier.Chemin(), std::filesystem::perms::owner_all);
  }
}

}  // namespace
}  // namespace ql::test_InformationApplication
