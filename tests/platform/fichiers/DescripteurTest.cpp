#include "platform/fichiers/Descripteur.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/MappageFichier.h"
#include "platform/services/GestionServicesSystemd.h"
#include "platform/systeme/Processus.h"
#include "platform/xml/XmlDocument.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_Descripteur {
namespace {

TEST(Descripteur, OpenedThenClosed) {
  const int descripteur = OuvrirDescripteurLecture(CheminExecutable());
  EXPECT_TRUE(DescripteurOuvert(descripteur));
  FermerDescripteur(descripteur);
  EXPECT_FALSE(DescripteurOuvert(descripteur));
  EXPECT_FALSE(DescripteurOuvert(-1));
  FermerDescripteur(-1);  // left alone
}

TEST(Descripteur, AMissingFileIsReportedWithItsCode) {
  try {
    OuvrirDescripteurLecture("/nonexistent-folder/missing-file");
    ADD_FAILURE() << "opened";
  } catch (const ErreurPlateforme& e) {
    EXPECT_EQ(e.Operation(), "CreateFile");
    EXPECT_EQ(e.Code(), ERROR_FILE_NOT_FOUND);
  }
}

// The folder of the role's files.
constexpr char kVariableDossierNonFichiers[] = "QL_TEST_DESCRIPTEUR_NON_FICHIERS";
// Seconds after which the role is ended: a reader waiting on what is not a
// file fails the test instead of hanging it.
constexpr unsigned kDureeMaxRoleNonFichiers = 20;

std::string CodeOuverture(const std::function<void()>& AOuverture) {
  try {
    AOuverture();
  } catch (const ErreurPlateforme& e) {
    return std::to_string(e.Code());
  }
  return "0";
}

// Role: in the folder of $QL_TEST_DESCRIPTEUR_NON_FICHIERS, opens a regular
// file, a FIFO, a folder, a link to a character device and a missing name,
// then hands the FIFO to each reader of whole files that opens through
// OuvrirFichierOrdinaireLecture; one line each.
TEST(DescripteurRole, DISABLED_LecteursNonFichiers) {
  test::LimiterDureeRoleEnfant(kDureeMaxRoleNonFichiers);
  const std::string dossier = getenv(kVariableDossierNonFichiers);
  const std::string fifo = dossier + "/fifo";
  for (const char* nom : {"fichier", "fifo", "dossier", "peripherique", "absent"}) {
    const std::string chemin = dossier + "/" + nom;
    const std::string code = CodeOuverture([&] { FermerDescripteur(OuvrirFichierOrdinaireLecture(chemin)); });
    test::SignalerAuParent(std::string("ouverture ") + nom + " " + code);
  }
  test::SignalerAuParent("mappage " + CodeOuverture([&] { TMappageFichier mappage(fifo); }));
  test::SignalerAuParent(std::string("xml ") + (TDocumentXml().ChargerFichier(fifo) ? "charge" : "refuse"));
  test::SignalerAuParent("os-release " + ChampOsRelease("ID", fifo).value_or("absent"));
  TGestionnaireServicesSystemd services(TEnvironnementSystemd{dossier + "/unites", "/bin/false", false, {}});
  const THandleService gestionnaire = services.OuvrirGestionnaire(TAccesServices::Lecture);
  test::SignalerAuParent("unites " + std::to_string(services.Enumerer(gestionnaire).size()));
  services.FermerHandle(gestionnaire);
}

// Only a regular file is opened, and what is not one is refused at once,
// never waited on: by the opening itself and by every reader of whole files
// (a mapped INI file or catalogue, an XML document, os-release, a unit file
// among the units listed). The settings stores' reader has its own test
// (MagasinRegistre).
TEST(Descripteur, LecteursDeFichiersEntiersRefusentSansAttendreCeQuiNEstPasUnFichier) {
  const TDossierTemporaireTest dossier;
  std::ofstream(dossier.Chemin() / "fichier") << "ID=essai\n";
  ASSERT_EQ(::mkfifo((dossier.Chemin() / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directories(dossier.Chemin() / "dossier");
  std::filesystem::create_symlink("/dev/null", dossier.Chemin() / "peripherique");
  std::filesystem::create_directories(dossier.Chemin() / "unites");
  ASSERT_EQ(::mkfifo((dossier.Chemin() / "unites" / "fifo.service").c_str(), 0600), 0);
  const TVariableEnvironnementTemporaire variable(kVariableDossierNonFichiers, dossier.Chemin().c_str());
  const std::unique_ptr<TProcessusEnfant> enfant =
      test::LancerRoleEnfant("DescripteurRole.DISABLED_LecteursNonFichiers");
  const std::string refus = std::to_string(ERROR_ACCESS_DENIED);
  const std::vector<std::string> attendues = {
      "ouverture fichier 0",     "ouverture fifo " + refus, "ouverture dossier " + refus,
      "ouverture peripherique " + refus, "ouverture absent " + std::to_string(ERROR_FILE_NOT_FOUND),
      "mappage " + refus,        "xml refuse",              "os-release absent",
      "unites 0"};
  for (const std::string& attendue : attendues) EXPECT_EQ(test::LigneRoleEnfant(*enfant), attendue);
  EXPECT_EQ(enfant->Attendre(), 0) << "a role ended by its watchdog waited on a reader";
}

}  // namespace
}  // namespace ql::platform::test_Descripteur
