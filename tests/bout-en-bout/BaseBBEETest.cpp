// The sent-mail base's SOAP port against the running program, as an
// administrator's client meets it: the statistics of the base the program
// opened at its start, and a compaction schedule set through SOAP, found in
// the settings file once the program is stopped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_BaseBBEEBoutEnBout {
namespace {

using nlohmann::json;
using test::TClientZeepControleurDeTest;

class BaseBBEEBoutEnBout : public test::TProgrammeBoutEnBoutDeTest {
 protected:
  void SetUp() override {
    TProgrammeBoutEnBoutDeTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    EcrireParametresServeurTcpPortLibre();
  }
};

TEST_F(BaseBBEEBoutEnBout, TheStatisticsAndACompactionScheduleGoThroughTheSoapPort) {
  ASSERT_FALSE(HasFatalFailure());
  std::string pret;
  auto castellan = Demarrer(pret);
  TAdministrateurBoutEnBout admin;
  ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
  {
    TClientZeepControleurDeTest base(UrlWsdl("BaseBBEE"));
    EXPECT_EQ(base.Appeler("LaBaseEstChargee", {}, admin.IdSession), json({{"retour", true}}));
    const json statistiques = base.Appeler("GetStatistiquesBaseBBEE", {}, admin.IdSession);
    ASSERT_TRUE(statistiques.contains("retour")) << statistiques.dump();
    EXPECT_NE(statistiques["retour"].get<std::string>().find("<NombreExpediteurs>0</NombreExpediteurs>"),
              std::string::npos)
        << statistiques.dump();
    EXPECT_EQ(base.Appeler("GetCheminBase", {}, admin.IdSession),
              json({{"retour", (FDossierDonnees / "BaseEmailsEnvoyes").string()}}));
    EXPECT_EQ(base.Appeler("ConfigurerCompactage", {{"APeriode", 6}, {"ADecalage", 30}}, admin.IdSession),
              json({{"retour", nullptr}}));
    EXPECT_EQ(base.Appeler("ConfigurerSauvegardeMonoFichier", {{"ADecalageEnMinutes", 1440}}, admin.IdSession)
                  .value("faute", ""),
              "Argument hors limites");
  }
  EXPECT_EQ(Arreter(*castellan), 0);
  const std::string fichier = test::LireFichier(FDossierDonnees / "castellan.xcfg");
  EXPECT_NE(fichier.find("Periode=\"6\""), std::string::npos) << fichier;
  EXPECT_NE(fichier.find("Decalalage=\"30\""), std::string::npos) << fichier;
}

}  // namespace
}  // namespace ql::test_BaseBBEEBoutEnBout
