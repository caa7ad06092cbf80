// The controller's link to the machine's update service, as a new user
// meets it: castellan started on a fresh data root while a fake update
// service (a role of this program) serves the update pipe of the same
// runtime folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/NotificationServiceSysteme.h"
#include "platform/systeme/NoteVersionElf.h"
#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/miseajour/ServiceSvcMajFaux.h"

namespace ql::test_LienServiceMiseAJour {
namespace {

TEST(LienServiceMiseAJourRole, DISABLED_ServiceMiseAJour) { test::ServirSvcMajFaux(); }

class LienServiceMiseAJour : public test::TProgrammeBoutEnBoutDeTest {};

// The controller links to the update service it finds, which reads the
// controller's component name and the version of its note; the settings
// file keeps the update client's settings.
TEST_F(LienServiceMiseAJour, TheControllerLinksToTheUpdateServiceOfItsRuntimeFolder) {
  const std::optional<std::array<uint32_t, 4>> note = platform::LireNoteVersionElf(FCastellan);
  ASSERT_TRUE(note.has_value()) << FCastellan;
  const std::string version = std::to_string((*note)[0]) + "." + std::to_string((*note)[1]) + "." +
                              std::to_string((*note)[2]) + "." + std::to_string((*note)[3]);
  const auto service = test::LancerRoleEnfant("LienServiceMiseAJourRole.DISABLED_ServiceMiseAJour");
  ASSERT_EQ(test::LigneRoleEnfant(*service), "ecoute");

  std::string pret;
  const auto castellan = Demarrer(pret);
  EXPECT_EQ(pret, LignePretAttendue());
  const std::optional<std::string> info = test::LigneRoleEnfant(*service);
  ASSERT_TRUE(info.has_value());
  // "info <component> <product> <version> <options> <hour>"
  std::vector<std::string> champs;
  for (size_t debut = 0; debut <= info->size();) {
    const size_t fin = std::min(info->find(' ', debut), info->size());
    champs.push_back(info->substr(debut, fin - debut));
    debut = fin + 1;
  }
  ASSERT_EQ(champs.size(), 6u) << *info;
  EXPECT_EQ(champs[0], "info");
  EXPECT_EQ(champs[1], "controleur");
  EXPECT_EQ(champs[3], version);

  EXPECT_EQ(Arreter(*castellan), 0);
  // The service ends once the controller let go of the link.
  EXPECT_EQ(service->Attendre(), 0);
  // The update client's settings, in the program's versioned settings file:
  // one element among all its settings files.
  int elements = 0;
  for (const auto& entree : std::filesystem::recursive_directory_iterator(FHome.Chemin())) {
    if (entree.path().extension() != ".xcfg") continue;
    const std::vector<std::string> compte =
        test::Sortie("/usr/bin/xmllint", {"xmllint", "--xpath", "count(//TypeParamClientSvcMajV1)", entree.path().string()});
    if (!compte.empty()) elements += std::stoi(compte.front());
  }
  EXPECT_EQ(elements, 1);
}

// Once the controller is ready, the update service asks whether it may
// stop, then stops it for the update: the controller agrees, tells the
// service to start it again, and ends with "Arrêt du contrôleur" in its
// journal. Run in the console, it ends with status 0: the update stop's
// reason is for the service manager only.
TEST_F(LienServiceMiseAJour, TheUpdateServiceStopsTheReadyController) {
  const auto service =
      test::LancerRoleEnfant("LienServiceMiseAJourRole.DISABLED_ServiceMiseAJour", {"-Scenario", "arret-attendu"});
  ASSERT_EQ(test::LigneRoleEnfant(*service), "ecoute");
  std::string pret;
  const auto castellan = Demarrer(pret);
  EXPECT_EQ(pret, LignePretAttendue());
  EXPECT_EQ(test::LigneRoleEnfant(*service).value_or("<fin>").rfind("info controleur ", 0), 0u);
  // The start-up update's question.
  EXPECT_EQ(test::LigneRoleEnfant(*service), "chercher 0");
  ASSERT_TRUE(service->EcrireEntree("arret\n"));
  EXPECT_EQ(test::LigneRoleEnfant(*service), "possible 1 []");
  EXPECT_EQ(test::LigneRoleEnfant(*service), "arret 1");
  int statut = -1;
  {
    const test::TGardeDelai garde(castellan->Identifiant());
    while (castellan->LireLigne()) {
    }
    statut = castellan->Attendre();
    EXPECT_FALSE(garde.Declenche()) << "the controller did not stop";
  }
  EXPECT_EQ(statut, 0);
  EXPECT_EQ(service->Attendre(), 0);
  const std::vector<std::string> messages = MessagesJournalOperations();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Arrêt du contrôleur"), messages.end());
}

}  // namespace
}  // namespace ql::test_LienServiceMiseAJour
