// The controller's program serving the SOAP port GestionUtilisateurs on its
// administration server (switched on in its settings, a free port of
// 127.0.0.1 reserved for this user), called by python3-zeep from the WSDL
// the program serves, as an outside client would.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/controller/application/ProgrammeCastellanDeTest.h"

namespace ql::test_ProgrammeCastellanGestionUtilisateurs {
namespace {

class ProgrammeCastellanGestionUtilisateurs : public test::TProgrammeCastellanAdministrationDeTest {
 protected:
  // The calls of ALignes (operation, tab, session, tab, JSON parameters)
  // made by zeep from the served WSDL: one JSON line each, then "FIN".
  std::vector<std::string> AppelerParZeep(const std::vector<std::string>& ALignes) {
    const std::filesystem::path appels = FHome.Chemin() / "appels.txt";
    {
      std::ofstream ecriture(appels, std::ios::binary);
      for (const std::string& ligne : ALignes) ecriture << ligne << "\n";
    }
    platform::TProcessusEnfant client(
        "/usr/bin/python3",
        {"python3", (DossierFixtures() / "controller" / "soap" / "client_zeep_appels.py").string(),
         Url("/GestionUtilisateurs.wsdl"), appels.string()},
        true);
    std::vector<std::string> sortie;
    while (const std::optional<std::string> ligne = client.LireLigne()) sortie.push_back(*ligne);
    EXPECT_EQ(client.Attendre(), 0) << ::testing::PrintToString(sortie);
    return sortie;
  }
};

// On a fresh base: zeep reads the served WSDL as it is; the first super
// administrator is still to be made, which a caller without a session may
// ask; reading the users needs a session.
TEST_F(ProgrammeCastellanGestionUtilisateurs, ThePortIsServedToZeepOnAFreshBase) {
  const auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacineDonnees.string()});
  AttendreRedemarrages(2);
  const std::vector<std::string> sortie = AppelerParZeep({
      "NecessiteCreationPremierSuperAdministrateur\t-\t{}",
      "GetListeUtilisateurs\t-\t{}",
  });
  EXPECT_EQ(sortie, (std::vector<std::string>{
                        R"({"valeur": true})",
                        R"({"code": "env:Receiver", "detail": [], "faute": "L'accès est interdit aux utilisateurs non authentifiés."})",
                        "FIN",
                    }));
  ASSERT_EQ(kill(castellan->Identifiant(), SIGINT), 0);
  EXPECT_EQ(castellan->Attendre(), 0);
}

}  // namespace
}  // namespace ql::test_ProgrammeCastellanGestionUtilisateurs
