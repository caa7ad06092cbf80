// The hosting statistics export and the client-installation addresses of
// the controller as its host meets them over SOAP: the export set to a
// folder of the export root under the data root, kept across a restart in
// whole minutes, a forced export run; a folder out of the root refused with
// nothing written there; the installer's address of this system's product.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_StatistiquesHebergementBoutEnBout {
namespace {

using nlohmann::json;
using test::TClientZeepControleurDeTest;
namespace fs = std::filesystem;

class StatistiquesHebergementBoutEnBout : public test::TProgrammeBoutEnBoutDeTest {
 protected:
  // The products' port on a free port too: the base is put into service.
  void SetUp() override {
    TProgrammeBoutEnBoutDeTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    EcrireParametresServeurTcpPortLibre();
  }
};

TEST_F(StatistiquesHebergementBoutEnBout, TheExportIsSetWithinTheExportRootAndKeptAcrossARestart) {
  ASSERT_FALSE(HasFatalFailure());
  const fs::path racine = FDossierDonnees / "Export";
  const fs::path destination = racine / "hote";
  const fs::path ailleurs = FHome.Chemin() / "ailleurs";
  fs::create_directories(ailleurs);
  std::string pret;
  auto castellan = Demarrer(pret);
  TAdministrateurBoutEnBout admin;
  ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
  {
    TClientZeepControleurDeTest statistiques(UrlWsdl("GestionStatistiques"));
    const auto definir = [&](const fs::path& ADossier, uint32_t AHeure) {
      return statistiques.Appeler(
          "DefinirParametresExportLogJournaliers",
          {{"AParametres", {{"Actif", true}, {"Heure", AHeure}, {"Destination", ADossier.string()}}}}, admin.IdSession);
    };
    EXPECT_EQ(definir(destination, 13), json({{"retour", nullptr}}));
    EXPECT_TRUE(fs::is_directory(racine));
    EXPECT_EQ(definir(ailleurs, 14).value("faute", ""), "Chemin non autoris\xC3\xA9 : " + ailleurs.string());
    EXPECT_EQ(definir(racine / ".." / ".." / "ailleurs", 14).contains("faute"), true);
    EXPECT_EQ(statistiques.Appeler("ForcerSauvegardeLogs", {{"ADeltaJour", 0}}, admin.IdSession),
              json({{"retour", nullptr}}));
    EXPECT_EQ(statistiques.Appeler("GetRepertoireLogs", {}, admin.IdSession), json({{"retour", destination.string()}}));
  }
  {
    TClientZeepControleurDeTest urls(UrlWsdl("UrlTelechargement"));
    const json installateur = urls.Appeler("GetURLInstallClient", {{"AProduit", "GP_KX"}}, admin.IdSession);
    ASSERT_TRUE(installateur.contains("retour")) << installateur.dump();
    EXPECT_NE(installateur["retour"].get<std::string>().find("page=TelechClient"), std::string::npos)
        << installateur.dump();
    EXPECT_EQ(urls.Appeler("GetURLInstallClientPreConfigure", {{"AProduit", "GP_KX"}}, admin.IdSession),
              json({{"retour", "ParamClient.pchp"}}));
  }
  TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
  ASSERT_NO_FATAL_FAILURE(AutoriserConsoleParZeep(utilisateurs, admin.IdSession, admin.Ident));
  EXPECT_EQ(Arreter(*castellan), 0);
  EXPECT_TRUE(fs::is_empty(ailleurs));
  const std::string fichier = test::LireFichier(FDossierDonnees / "castellan.xcfg");
  EXPECT_NE(fichier.find("<HEURE>13</HEURE>"), std::string::npos) << fichier;

  castellan = Demarrer(pret);
  {
    const std::string session = OuvrirSessionConsoleParZeep(utilisateurs, admin.Login, admin.MotDePasse);
    TClientZeepControleurDeTest statistiques(UrlWsdl("GestionStatistiques"));
    EXPECT_EQ(statistiques.Appeler("GetRepertoireLogs", {}, session), json({{"retour", destination.string()}}));
  }
  EXPECT_EQ(Arreter(*castellan), 0);
  EXPECT_NE(test::LireFichier(FDossierDonnees / "castellan.xcfg").find("<HEURE>13</HEURE>"), std::string::npos);
}

}  // namespace
}  // namespace ql::test_StatistiquesHebergementBoutEnBout
