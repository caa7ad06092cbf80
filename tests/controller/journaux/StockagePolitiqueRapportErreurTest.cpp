/*
 * Checks that a yes/no policy for error reports survives in a settings file, as the ActiveAuto
 * attribute of a TypeParamRapportErreur element. The tests look at the file from two sides,
 * through the storage object and through its raw bytes, so a mistake shared by writing and reading
 * still shows. The file may change between two reads, through another storage object or by direct
 * writing, and LirePolitique must then give the new value.
 */
#include "controller/journaux/StockagePolitiqueRapportErreur.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/configuration/PersistanceParametresApplicatif.h"

namespace ql::test_StockagePolitiqueRapportErreurTest {
namespace {

namespace fs = std::filesystem;

class StockagePolitiqueRapportErreur : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test name keep parallel runs apart; the folder is emptied first
    // in case an earlier run left one of the same name.
    FDossier = fs::temp_directory_path() /
               ("politique_rapport_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FDossier);
    fs::create_directories(FDossier);
  }
  void TearDown() override { fs::remove_all(FDossier); }

  String Fichier() const { return Utf8VersString((FDossier / "app.xcfg").string()); }
  // Each call makes a new object, so two storages share nothing but the file.
  IPtr<TPersistanceParametresApplicatif> Persistance() {
    return Creer<TPersistanceParametresApplicatif>(Fichier(), nullptr, u"1.0");
  }
  std::string Contenu() const {
    std::ifstream flux(FDossier / "app.xcfg", std::ios::binary);
    std::ostringstream texte;
    texte << flux.rdbuf();
    return texte.str();
  }
  void EcrireContenu(const std::string& ATexte) const {
    std::ofstream(FDossier / "app.xcfg", std::ios::binary) << ATexte;
  }

  fs::path FDossier;
};

TEST_F(StockagePolitiqueRapportErreur, LElementEstCreeALaPremiereEcritureEtRelu) {
  auto politique = Creer<TStockagePolitiqueRapportErreur>(Persistance());
  EXPECT_FALSE(politique->LirePolitique());
  EXPECT_EQ(Contenu().find("TypeParamRapportErreur"), std::string::npos);

  politique->EcrirePolitique(true);
  EXPECT_NE(Contenu().find("<TypeParamRapportErreur ActiveAuto=\"True\"/>"), std::string::npos) << Contenu();

  // Another object over the file, after a reload, reads it back.
  auto relue = Creer<TStockagePolitiqueRapportErreur>(Persistance());
  EXPECT_TRUE(relue->LirePolitique());
  relue->EcrirePolitique(false);
  EXPECT_NE(Contenu().find("ActiveAuto=\"False\""), std::string::npos);
  // The second search starts one past the first match: finding nothing shows that the second write
  // did not add another element.
  EXPECT_EQ(Contenu().find("TypeParamRapportErreur", Contenu().find("TypeParamRapportErreur") + 1),
            std::string::npos);
  // Reading reloads the file, so the first object sees the change.
  EXPECT_FALSE(politique->LirePolitique());
}

TEST_F(StockagePolitiqueRapportErreur, LaLectureAccepteCeQueLaConversionBooleenneAccepte) {
  const struct {
    const char* Attribut;
    bool Attendu;
  } cas[] = {{"ActiveAuto=\"True\"", true}, {"ActiveAuto=\"true\"", true}, {"ActiveAuto=\"-1\"", true},
             {"ActiveAuto=\"1\"", true},    {"ActiveAuto=\"0\"", false},   {"ActiveAuto=\"False\"", false},
             {"ActiveAuto=\"oui\"", false}, {"", false}};
  auto politique = Creer<TStockagePolitiqueRapportErreur>(Persistance());
  // One storage reads the eight contents in turn, so a value kept from the previous case would
  // show. A missing attribute and "oui" read as false, "-1" as true.
  for (const auto& c : cas) {
    EcrireContenu(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT VERSION=\"1.0\"><TypeParamRapportErreur ") +
                  c.Attribut + "/></ROOT>");
    EXPECT_EQ(politique->LirePolitique(), c.Attendu) << c.Attribut;
  }
}

}  // namespace
}  // namespace ql::test_StockagePolitiqueRapportErreurTest
