// The controller's program on a fresh data root, its administration HTTP
// server on a free port of 127.0.0.1 reserved for this user, met by a new
// hosting console through python3-zeep and the served WSDL: the first super
// administrator created under the first connection's session, the
// operations of that stage refused afterwards, and the new super
// administrator's session carrying the calls that read the version and stop
// the controller.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/controller/application/ProgrammeCastellanDeTest.h"

namespace ql::test_ProgrammeCastellanConsoleHebergement {
namespace {

constexpr char kRacine[] = "/kx/administration/controleur";

class ProgrammeCastellanConsoleHebergement : public test::TProgrammeCastellanDeTest {
 protected:
  void SetUp() override {
    FPort = test::PortLibreDeTest();
    PreparerAdministrationHttp(FRacineDonnees, FPort, Url("/"), FDossierDonnees);
  }

  std::string Url(const std::string& AChemin) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + kRacine + AChemin;
  }

  const std::filesystem::path FRacineDonnees = FHome.Chemin() / "donnees";
  std::filesystem::path FDossierDonnees;
  uint16_t FPort = 0;
};

// A new hosting console creates the first super administrator once, and
// that administrator's session stops the controller, which ends normally.
// No journal holds the passwords it sent.
TEST_F(ProgrammeCastellanConsoleHebergement, TheFirstSuperAdministratorIsCreatedOnceAndStopsTheController) {
  const auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacineDonnees.string()});
  AttendreRedemarrages(2);
  platform::TProcessusEnfant console(
      "/usr/bin/python3",
      {"python3", (DossierFixtures() / "controller" / "soap" / "premier_super_administrateur_zeep.py").string(),
       Url("")},
      true);
  std::string sortie;
  while (const std::optional<std::string> ligne = console.LireLigne()) sortie += *ligne + "\n";
  EXPECT_EQ(console.Attendre(), 0) << sortie;
  const std::string attendu =
      "NECESSITE true\n"
      "PREMIERE 4294967295\n";
  EXPECT_TRUE(sortie.starts_with(attendu)) << sortie;
  EXPECT_NE(sortie.find("\nCREE "), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("\nNECESSITE false\n"), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("\nREFUS session-premiere "), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("\nREFUS creation "), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("\nREFUS responsable L'accès est interdit aux utilisateurs non authentifiés."),
            std::string::npos)
      << sortie;
  EXPECT_EQ(sortie.find("ECART"), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("\nVERSION "), std::string::npos) << sortie;
  EXPECT_TRUE(sortie.ends_with("ARRET\nFIN\n")) << sortie;
  // Stopped by its own operation; a controller the calls could not stop is
  // stopped here, so that the test ends.
  if (sortie.find("\nARRET\n") == std::string::npos) static_cast<void>(kill(castellan->Identifiant(), SIGINT));
  EXPECT_EQ(castellan->Attendre(), 0);

  for (const auto& entree : std::filesystem::recursive_directory_iterator(FDossierDonnees / "Journaux")) {
    if (!entree.is_regular_file()) continue;
    std::ifstream lecture(entree.path(), std::ios::binary);
    const std::string contenu{std::istreambuf_iterator<char>(lecture), std::istreambuf_iterator<char>()};
    EXPECT_EQ(contenu.find("Premier-Super-Admin-2026"), std::string::npos) << entree.path();
  }
}

}  // namespace
}  // namespace ql::test_ProgrammeCastellanConsoleHebergement
