// The controller's link to the machine's update service, as a new user
// meets it: castellan started on a fresh data root while a fake update
// service (a role of this program) serves the update pipe of the same
// runtime folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/NotificationServiceSysteme.h"
#include "platform/systeme/NoteVersionElf.h"
#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/RegexDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"
#include "tests/controller/miseajour/ServiceSvcMajFaux.h"

namespace ql::test_LienServiceMiseAJour {
namespace {

TEST(LienServiceMiseAJourRole, DISABLED_ServiceMiseAJour) { test::ServirSvcMajFaux(); }

class LienServiceMiseAJour : public test::TProgrammeBoutEnBoutDeTest {
 protected:
  // The version of castellan's note, "a.b.c.d".
  std::string VersionNote() {
    const std::optional<std::array<uint32_t, 4>> note = platform::LireNoteVersionElf(FCastellan);
    EXPECT_TRUE(note.has_value()) << FCastellan;
    if (!note) return {};
    return std::to_string((*note)[0]) + "." + std::to_string((*note)[1]) + "." + std::to_string((*note)[2]) + "." +
           std::to_string((*note)[3]);
  }
  // The fake service asks whether the controller may stop, then stops it
  // for the update; the controller agrees and is to be started again.
  static void ArreterPourMaj(test::TLignesRoleEnfant& AService) {
    ASSERT_TRUE(AService.Ecrire("arret"));
    EXPECT_EQ(test::LigneSvcMajFaux(AService), "possible 1 []");
    EXPECT_EQ(test::LigneSvcMajFaux(AService), "arret 1");
  }
  // The controller's status once it has ended on its own (it fails the
  // test when it does not end in time).
  static int AttendreFin(platform::TProcessusEnfant& ACastellan) {
    const test::TGardeDelai garde(ACastellan.Identifiant());
    while (ACastellan.LireLigne()) {
    }
    const int statut = ACastellan.Attendre();
    EXPECT_FALSE(garde.Declenche()) << "the controller did not stop";
    return statut;
  }
  // The settings file holding the update client's settings element.
  std::optional<std::filesystem::path> FichierParametresMaj() {
    for (const auto& entree : std::filesystem::recursive_directory_iterator(FHome.Chemin())) {
      if (entree.path().extension() == ".xcfg" &&
          test::LireFichier(entree.path()).find("<TypeParamClientSvcMajV1") != std::string::npos)
        return entree.path();
    }
    return std::nullopt;
  }
};

// The controller links to the update service it finds, which reads the
// controller's component name and the version of its note; the settings
// file keeps the update client's settings.
TEST_F(LienServiceMiseAJour, TheControllerLinksToTheUpdateServiceOfItsRuntimeFolder) {
  const std::string version = VersionNote();
  ASSERT_FALSE(version.empty());
  const auto service = test::LancerSvcMajFaux("LienServiceMiseAJourRole.DISABLED_ServiceMiseAJour");

  std::string pret;
  const auto castellan = Demarrer(pret);
  EXPECT_EQ(pret, LignePretAttendue());
  const std::string info = test::LigneSvcMajFaux(*service);
  // "info <component> <product> <version> <options> <hour>"
  std::vector<std::string> champs;
  for (size_t debut = 0; debut <= info.size();) {
    const size_t fin = std::min(info.find(' ', debut), info.size());
    champs.push_back(info.substr(debut, fin - debut));
    debut = fin + 1;
  }
  ASSERT_EQ(champs.size(), 6u) << info;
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
      test::LancerSvcMajFaux("LienServiceMiseAJourRole.DISABLED_ServiceMiseAJour", {"-Scenario", "commandes"});
  std::string pret;
  const auto castellan = Demarrer(pret);
  EXPECT_EQ(pret, LignePretAttendue());
  EXPECT_EQ(test::LigneSvcMajFaux(*service).rfind("info controleur ", 0), 0u);
  // The start-up update's question.
  EXPECT_EQ(test::LigneSvcMajFaux(*service), "chercher 0");
  ASSERT_NO_FATAL_FAILURE(ArreterPourMaj(*service));
  EXPECT_EQ(AttendreFin(*castellan), 0);
  EXPECT_EQ(service->Attendre(), 0);
  const std::vector<std::string> messages = MessagesJournalOperations();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Arrêt du contrôleur"), messages.end());
}

// Started while no update service serves, the controller says its ready
// line and serves as usual; once the service appears, the link forms at the
// controller's next attempt.
TEST_F(LienServiceMiseAJour, WithoutTheUpdateServiceTheControllerServesAndLinksOnceItAppears) {
  std::string pret;
  const auto castellan = Demarrer(pret);
  EXPECT_EQ(pret, LignePretAttendue());
  EXPECT_EQ(Telecharger(UrlWsdl("GestionUtilisateurs"), FHome.Chemin() / "GestionUtilisateurs.wsdl"), 200);
  const auto service = test::LancerSvcMajFaux("LienServiceMiseAJourRole.DISABLED_ServiceMiseAJour");
  const auto debut = std::chrono::steady_clock::now();
  EXPECT_EQ(test::LigneSvcMajFaux(*service).rfind("info controleur ", 0), 0u);
  // The attempts come every 30 s.
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(45));
  EXPECT_EQ(Arreter(*castellan), 0);
  EXPECT_EQ(service->Attendre(), 0);
}

// With automatic updates at a fixed hour four minutes ahead in its
// settings, the controller hears from the update service that a newer
// version is ready: a product application logged in over TCP is told once
// that the update comes in less than five minutes, then that the controller
// stops for it; the controller ends with status 0 and "Arrêt du contrôleur"
// in its journal.
TEST_F(LienServiceMiseAJour, AProductApplicationHearsTheScheduledUpdateThenTheStop) {
  uint16_t portProduits = 0;
  do portProduits = test::PortLibreDeTest();
  while (portProduits == FPort);
  EcrireParametresServeurTcp(portProduits);
  // A first start writes the update client's settings.
  {
    std::string pret;
    const auto premier = Demarrer(pret);
    ASSERT_EQ(pret, LignePretAttendue());
    ASSERT_EQ(Arreter(*premier), 0);
  }
  const std::optional<std::filesystem::path> fichier = FichierParametresMaj();
  ASSERT_TRUE(fichier.has_value());
  const std::time_t maintenant = std::time(nullptr);
  std::tm local{};
  ASSERT_NE(::localtime_r(&maintenant, &local), nullptr);
  const int heure = (local.tm_hour * 60 + local.tm_min + 4) % 1440;
  const std::string contenu = test::TRegexDeTest("<TypeParamClientSvcMajV1[^>]*>").Remplacer(
      test::LireFichier(*fichier),
      "<TypeParamClientSvcMajV1 MajAutomatique=\"-1\" MajHeureFixe=\"-1\" MajDerniereVersion=\"-1\" HeureMaj=\"" +
          std::to_string(heure) + "\" MajDemarrage=\"0\"/>");
  std::ofstream(*fichier, std::ios::binary | std::ios::trunc) << contenu;
  EXPECT_EQ(test::Sortie("/usr/bin/xmllint",
                         {"xmllint", "--xpath", "string(//TypeParamClientSvcMajV1/@HeureMaj)", fichier->string()}),
            std::vector<std::string>{std::to_string(heure)});

  const std::string version = VersionNote();
  const std::string plusRecente = std::to_string(std::stoul(version) + 1) + ".0.0";
  const auto service = test::LancerSvcMajFaux("LienServiceMiseAJourRole.DISABLED_ServiceMiseAJour",
                                              {"-Scenario", "commandes", "-Derniere", plusRecente});
  std::string pret;
  const auto castellan = Demarrer(pret);
  ASSERT_EQ(pret, LignePretAttendue());
  EXPECT_EQ(test::LigneSvcMajFaux(*service).rfind("info controleur ", 0), 0u);
  EXPECT_EQ(test::LigneSvcMajFaux(*service), "chercher 0");

  TAdministrateurBoutEnBout administrateur;
  ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(administrateur));
  const std::string motDePasse = "Cl3mentine-Au-Jardin!";
  {
    test::TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
    const nlohmann::json cree = utilisateurs.Appeler(
        "CreerUtilisateur",
        {{"AIDConnexion", "noa.girard"}, {"ANom", "Girard"}, {"APrenom", "Noa"}, {"AFonctions", nlohmann::json::array()}},
        administrateur.IdSession);
    ASSERT_TRUE(cree.contains("retour")) << cree.dump();
    ASSERT_EQ(utilisateurs.Appeler("ModifierMotDePasse",
                                   {{"AIdentUtilisateur", cree["retour"]}, {"AMotDePasse", motDePasse}},
                                   administrateur.IdSession),
              nlohmann::json({{"retour", nullptr}}));
  }
  const auto application = test::LancerRoleEnfant(
      "LoginProduitTcpRole.DISABLED_ApplicationProduit",
      {"-Port", std::to_string(portProduits), "-Version", version, "-Poste", "poste-maj", "-Login", "noa.girard",
       "-MotDePasse", motDePasse, "-EcouterMaj", "1"});
  std::vector<std::string> etapes;
  while (const std::optional<std::string> ligne = test::LigneRoleEnfant(*application)) {
    if (*ligne == "etapes") break;
    etapes.push_back(*ligne);
  }
  ASSERT_GE(etapes.size(), 2u);
  EXPECT_EQ(etapes[1].rfind("login RRL_LoginOk ", 0), 0u) << etapes[1];

  ASSERT_TRUE(service->Ecrire("annonce"));
  EXPECT_EQ(test::LigneSvcMajFaux(*service), "annonce");
  const std::string annonce = test::LigneRoleEnfant(*application).value_or("<fin>");
  const std::string prefixe = "majprogrammee ";
  ASSERT_EQ(annonce.rfind(prefixe, 0), 0u) << annonce;
  const size_t blanc = annonce.find(' ', prefixe.size());
  ASSERT_NE(blanc, std::string::npos) << annonce;
  const int secondes = std::stoi(annonce.substr(prefixe.size(), blanc - prefixe.size()));
  // Four minutes ahead at most, less the time the test took to get here.
  EXPECT_GT(secondes, 0) << annonce;
  EXPECT_LE(secondes, 240) << annonce;
  EXPECT_EQ(annonce.substr(blanc + 1), "ndmDelaiCourt");

  ASSERT_NO_FATAL_FAILURE(ArreterPourMaj(*service));
  // The next thing the application hears: no second announcement.
  EXPECT_EQ(test::LigneRoleEnfant(*application), "arretpourmaj");
  EXPECT_EQ(AttendreFin(*castellan), 0);
  EXPECT_EQ(service->Attendre(), 0);
  // Then only the controller's going away: "deconnexion <reason>" as it
  // stops.
  ASSERT_TRUE(application->EcrireEntree("fin\n"));
  std::vector<std::string> ensuite;
  while (const std::optional<std::string> ligne = test::LigneRoleEnfant(*application)) ensuite.push_back(*ligne);
  EXPECT_EQ(ensuite, (std::vector<std::string>{"deconnexion MDA_ArretFonctionServeur", "fin"}));
  EXPECT_EQ(application->Attendre(), 0);
  const std::vector<std::string> messages = MessagesJournalOperations();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Arrêt du contrôleur"), messages.end());
}

}  // namespace
}  // namespace ql::test_LienServiceMiseAJour
