// The controller as a new administrator first meets it: the program built
// beside the tests, started in the console from a fresh data root with its
// administration server switched on in its settings (a free port of
// 127.0.0.1 reserved for this user), each step checked by an outside client:
// its output line, ss, curl and xmllint, python3-zeep with the README's own
// snippet, SIGTERM and a restart on the same data root.
//
// The suite's other files take it further: the first super administrator
// and the administrator's run through zeep (AdministrateurZeepTest.cpp), a
// product application's login over TCP, the web console in a browser.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"

namespace ql::test_PremiersPas {
namespace {

using test::LireFichier;
using test::Sortie;

// The suite's cases only look at the program as its first start leaves it
// (nothing in service, its documents served), so they share one; those that
// prepare its data root, stop or restart it have one each (PremiersPasSeul).
class PremiersPas : public test::TProgrammeBoutEnBoutDeTest {
 protected:
  static void SetUpTestSuite() {
    PartagerProgrammeDansLaSuite();
    FPretDeSuite.clear();
  }
  static void TearDownTestSuite() { FinirProgrammeDeLaSuite(); }

  // The suite's program, started by the first case that asks (its line
  // saying the start is complete checked then), or null after a failure;
  // APret gets that line.
  platform::TProcessusEnfant* Programme(std::string& APret) {
    if (platform::TProcessusEnfant* programme = ProgrammeDeLaSuite()) {
      APret = FPretDeSuite;
      return programme;
    }
    auto castellan = Demarrer(APret);
    EXPECT_EQ(APret, LignePretAttendue());
    if (APret != LignePretAttendue()) return nullptr;
    FPretDeSuite = APret;
    GarderPourLaSuite(std::move(castellan));
    return ProgrammeDeLaSuite();
  }

  static inline std::string FPretDeSuite;
};

class PremiersPasSeul : public test::TProgrammeBoutEnBoutDeTest {};

TEST_F(PremiersPas, TheStartSaysWhereTheAdministrationListensAndNothingElseListens) {
  ASSERT_FALSE(HasFatalFailure());
  std::string pret;
  platform::TProcessusEnfant* const castellan = Programme(pret);
  ASSERT_NE(castellan, nullptr) << pret;
  // The address the line gives opens the web console's page.
  const std::string adresse = pret.substr(pret.rfind(' ') + 1);
  EXPECT_EQ(Telecharger(adresse, FHome.Chemin() / "index.html"), 200) << adresse;
  // Without a super administrator the user base cannot be put into service:
  // neither the products' TCP server nor the LAN announcement is open, only
  // the administration server, on the loopback.
  EXPECT_EQ(Ecoutes(castellan->Identifiant()), std::vector<std::string>{"tcp 127.0.0.1:" + std::to_string(FPort)});
}

TEST_F(PremiersPas, TheWsdlDocumentsParseAndZeepRunsTheReadmeSnippet) {
  ASSERT_FALSE(HasFatalFailure());
  std::string pret;
  ASSERT_NE(Programme(pret), nullptr) << pret;

  // The combined document names every port; each port's own document is
  // served beside it, and every one is well-formed XML.
  const std::filesystem::path combine = FHome.Chemin() / "AdminControleur.wsdl";
  ASSERT_EQ(Telecharger(Url("/AdminControleur.wsdl"), combine), 200);
  int statut = -1;
  const std::vector<std::string> ports =
      Sortie("/usr/bin/xmllint",
             {"xmllint", "--xpath", "//*[local-name()='service']/*[local-name()='port']/@name", combine.string()},
             &statut);
  ASSERT_EQ(statut, 0) << ::testing::PrintToString(ports);
  std::vector<std::string> noms;
  for (const std::string& ligne : ports) {
    // ' name="PortGestionUtilisateurs"'
    const size_t debut = ligne.find("\"Port");
    if (debut != std::string::npos) noms.push_back(ligne.substr(debut + 5, ligne.rfind('"') - debut - 5));
  }
  ASSERT_NE(std::find(noms.begin(), noms.end(), "GestionUtilisateurs"), noms.end()) << ::testing::PrintToString(ports);
  std::map<std::string, int> statuts;
  for (const std::string& port : noms) {
    // The user-base merge port's document bears the service's name.
    const std::string nom = port == "ProfilsUtilisateurs" ? "GestionProfilsUtilisateurs" : port;
    const std::filesystem::path fichier = FHome.Chemin() / (nom + ".wsdl");
    statuts[nom] = Telecharger(Url("/" + nom + ".wsdl"), fichier);
    if (statuts[nom] == 200) {
      const std::vector<std::string> erreurs = Sortie("/usr/bin/xmllint", {"xmllint", "--noout", fichier.string()}, &statut);
      EXPECT_EQ(statut, 0) << nom << ": " << ::testing::PrintToString(erreurs);
    }
  }
  EXPECT_EQ(Sortie("/usr/bin/xmllint", {"xmllint", "--noout", combine.string()}), std::vector<std::string>{});
  for (const auto& [nom, code] : statuts) EXPECT_EQ(code, 200) << nom;

  // The README's zeep snippet, as a new administrator copies it, pointed at
  // this controller: zeep loads the port from the served WSDL untouched.
  const std::vector<std::string> sortie =
      ExecuterSnippetPython(SnippetPythonReadme("## First steps"), FHome.Chemin() / "premiers_pas.py",
                            {"CASTELLAN_ADMIN=" + Url("")}, statut);
  EXPECT_EQ(statut, 0) << ::testing::PrintToString(sortie);
  EXPECT_EQ(sortie, std::vector<std::string>{"True"});
}

// Once a supervisor has a password the start puts the user base into
// service: the products' TCP server listens where the settings say, beside
// the administration server, both on the loopback; an order peer connects;
// SIGTERM closes both.
TEST_F(PremiersPasSeul, ABaseWithAPasswordedSupervisorGoesIntoServiceOnTheProductsPort) {
  ASSERT_FALSE(HasFatalFailure());
  const uint16_t portProduits = test::PortLibreDeTest();
  ASSERT_NE(portProduits, FPort);
  InstallerBaseAvecSuperviseur();
  EcrireParametresServeurTcp(portProduits);
  ASSERT_FALSE(HasFatalFailure());
  std::string pret;
  const auto castellan = Demarrer(pret);
  EXPECT_EQ(pret, LignePretAttendue());
  std::vector<std::string> ecoutes = Ecoutes(castellan->Identifiant());
  std::sort(ecoutes.begin(), ecoutes.end());
  std::vector<std::string> attendues = {"tcp 127.0.0.1:" + std::to_string(FPort),
                                        "tcp 127.0.0.1:" + std::to_string(portProduits)};
  std::sort(attendues.begin(), attendues.end());
  EXPECT_EQ(ecoutes, attendues);
  EXPECT_TRUE(PortRepond(portProduits));
  EXPECT_EQ(Arreter(*castellan), 0);
  EXPECT_FALSE(PortRepond(portProduits));
  EXPECT_EQ(Sortie("/usr/bin/ss", {"ss", "-ltnH", "sport = :" + std::to_string(FPort)}), std::vector<std::string>{});
  const std::vector<std::string> messages = MessagesJournalOperations();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Mise en service du contrôleur"), messages.end())
      << ::testing::PrintToString(messages);
}

TEST_F(PremiersPasSeul, SigtermStopsCleanlyAndARestartFindsItsDataAndJournals) {
  ASSERT_FALSE(HasFatalFailure());
  std::string pret;
  {
    const auto castellan = Demarrer(pret);
    EXPECT_EQ(Arreter(*castellan), 0);
  }
  // Nothing of it listens any more; its stop is journalled.
  EXPECT_EQ(Sortie("/usr/bin/ss", {"ss", "-ltnH", "sport = :" + std::to_string(FPort)}), std::vector<std::string>{});
  const std::vector<std::string> avant = MessagesJournalOperations();
  ASSERT_FALSE(avant.empty());
  EXPECT_NE(std::find(avant.begin(), avant.end(), "Arrêt du contrôleur"), avant.end())
      << ::testing::PrintToString(avant);
  std::map<std::filesystem::path, std::string> donnees;
  for (const auto& entree : std::filesystem::recursive_directory_iterator(FDossierDonnees))
    if (entree.is_regular_file() && (entree.path().extension() == ".profils" || entree.path().extension() == ".pem"))
      donnees[entree.path()] = LireFichier(entree.path());
  // The user base and the bases' encryption certificate.
  EXPECT_EQ(donnees.size(), 2u) << FDossierDonnees;

  // A restart on the same data root: the same settings (the administration
  // server where it was), the journal's earlier entries kept, the user base
  // read as it was left.
  const auto castellan = Demarrer(pret);
  EXPECT_EQ(pret, LignePretAttendue());
  EXPECT_EQ(Arreter(*castellan), 0);
  const std::vector<std::string> apres = MessagesJournalOperations();
  ASSERT_GT(apres.size(), avant.size());
  EXPECT_TRUE(std::equal(avant.begin(), avant.end(), apres.begin()));
  for (const auto& [chemin, octets] : donnees) EXPECT_EQ(LireFichier(chemin), octets) << chemin;
}

}  // namespace
}  // namespace ql::test_PremiersPas
