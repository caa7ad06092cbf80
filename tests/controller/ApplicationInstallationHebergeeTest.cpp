// The hosted installation modes on the scripted service manager. Each case
// runs in a child copy of the test program (a role): the console flavour's
// wait object, once gone, stops the idle services of its process for good.
#include "controller/ApplicationInstallationHebergee.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controller/InstancierApplication.h"
#include "framework/systeme/AdministrateurLocal.h"
#include "framework/systeme/LigneDeCommande.h"
#include "platform/GestionServicesFactice.h"
#include "tests/commun/CaptureFlux.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_ApplicationInstallationHebergee {
namespace {

using platform::TGestionnaireServicesFactice;

// The password holds both characters that matter in the orders' text: the semicolon that separates
// the fields and the backslash that escapes. kOrdresInstallation carries it escaped (a semicolon
// as \; and a backslash as \\), so a change here has to be made there too.
constexpr char kMotDePasse[] = "m0t;de\\passe-7Q";
// The orders' text of an installation with its account's password.
const char16_t kOrdresInstallation[] = u"CIHB3;GAIH_Installation;{G};Libellé;compte;m0t\\;de\\\\passe-7Q;True;;8295;/adm;;";

// Every file's text under ADossier, joined.
std::string TexteDesFichiers(const std::filesystem::path& ADossier) {
  std::string texte;
  for (const auto& entree : std::filesystem::recursive_directory_iterator(ADossier)) {
    if (!entree.is_regular_file()) continue;
    std::ifstream fichier(entree.path(), std::ios::binary);
    // The newline keeps the end of one file and the start of the next from forming a match that is
    // in neither.
    texte += std::string(std::istreambuf_iterator<char>(fichier), {}) + "\n";
  }
  return texte;
}

// In the role: a fresh home folder, the scripted service manager and
// administrative rights.
class RoleInstallationHebergee : public ::testing::Test {
 protected:
  // Keeps the manager that was in place so that TearDown can put it back; in between, FFactice
  // stands in for the system's and its journal tells the tests what was asked of it.
  void SetUp() override { FPrecedent = platform::RemplacerGestionnaireServicesSysteme(FFactice); }
  void TearDown() override { platform::RemplacerGestionnaireServicesSysteme(FPrecedent); }

  // Runs the program's entry on ALigne; the exit status, the standard output
  // in ASortie.
  int32_t Executer(std::vector<String> ALigne, std::string* ASortie = nullptr) {
    // The program's own path comes first, as in a real command line; DISABLED_Installation expects
    // this same path in the service's command line, so the two change together.
    ALigne.insert(ALigne.begin(), u"/opt/velmora/castellan");
    TSimulationLigneDeCommande ligne(std::move(ALigne));
    test::TCaptureFlux sortie(std::cout);
    // A role may call Executer several times in one process: without this reset, the status of one
    // run could show in the next.
    SetCodeSortieProcessus(0);
    const int32_t code = ExecuterPointEntree([] { return InstancierApplication(); });
    if (ASortie) *ASortie = sortie.Texte();
    // Hands the captured text to the parent, which would not see it otherwise and searches it for
    // the password.
    test::SignalerAuParent("sortie " + sortie.Texte());
    return code;
  }
  std::string IdentifiantCree() const {
    for (const std::string& operation : FFactice->Journal()) {
      // The journal writes a creation as "CreateService " and the identifier; 14 is the length of
      // that prefix, its space included. The first creation wins, and the result is empty when
      // there is none.
      if (operation.rfind("CreateService ", 0) == 0) return operation.substr(14);
    }
    return {};
  }
  // Stops the service from outside the program, so that the next run finds it installed but not
  // running.
  void Arreter(const std::string& AIdentifiant) {
    const platform::THandleService gestionnaire = FFactice->OuvrirGestionnaire(platform::TAccesServices::Total);
    const platform::THandleService service =
        FFactice->OuvrirService(gestionnaire, AIdentifiant, platform::TAccesServices::Total);
    FFactice->Arreter(service);
    FFactice->FermerHandle(service);
    FFactice->FermerHandle(gestionnaire);
  }
  size_t Compter(const std::string& AOperation) const {
    size_t n = 0;
    // Counts the entries that begin with AOperation: "StartService" alone takes in the starts of
    // every service, "StartService " and an identifier those of one. The journal is never emptied
    // here, so the counts add up over the runs of a role.
    for (const std::string& operation : FFactice->Journal()) n += operation.rfind(AOperation, 0) == 0;
    return n;
  }

  // Declared before the variables that take their paths from it: it is built first and removed
  // last, once they are put back.
  TDossierTemporaireTest FHome;
  TVariableEnvironnementTemporaire FVariableHome{"HOME", FHome.Chemin().c_str()};
  // This variable and the next are removed, so that values set on the machine cannot take the
  // place of the temporary home.
  TVariableEnvironnementTemporaire FDonnees{"QL_DONNEES", nullptr};
  TVariableEnvironnementTemporaire FXdgData{"XDG_DATA_HOME", nullptr};
  // The joined path is a temporary that dies after this initialisation, which is enough because
  // setenv copies the value.
  TVariableEnvironnementTemporaire FXdgConfig{"XDG_CONFIG_HOME", (FHome.Chemin() / "config").c_str()};
  TAdministrateurLocalSimule FAdministrateur{true};
  std::shared_ptr<TGestionnaireServicesFactice> FFactice = std::make_shared<TGestionnaireServicesFactice>();
  std::shared_ptr<platform::TGestionnaireServicesSysteme> FPrecedent;
};

// GoogleTest skips a test whose name starts with DISABLED_, so an ordinary run leaves the roles
// out; the parent test at the end of the file starts them by name.
TEST_F(RoleInstallationHebergee, DISABLED_Installation) {
  ASSERT_EQ(Executer({u"INSTALLATION_HB", kOrdresInstallation}), 0);
  const std::string identifiant = IdentifiantCree();
  ASSERT_FALSE(identifiant.empty());
  const platform::TDefinitionService definition = FFactice->Definition(identifiant);
  EXPECT_EQ(definition.Compte, "compte");
  EXPECT_TRUE(definition.DebutDiffere);
  EXPECT_EQ(definition.Titre.rfind("Quorlane - Ctrl KX", 0), 0u) << definition.Titre;
  EXPECT_EQ(definition.LigneDeCommande, "\"/opt/velmora/castellan\" -donnees /var/lib/castellan -svc");
  // Installed, not started: the orders ask no start.
  EXPECT_EQ(Compter("StartService"), 0u);
  const std::string fichiers = TexteDesFichiers(FHome.Chemin());
  EXPECT_NE(fichiers.find("<TypeParamServiceWebAdmin EstSecurise=\"True\" Port=\"8295\" RacineUrl=\"/adm\" "
                          "Active=\"True\"/>"),
            std::string::npos)
      << fichiers;
  // The account's password went in with the orders, but no file under the home folder may hold it
  // in clear.
  EXPECT_EQ(fichiers.find(kMotDePasse), std::string::npos);
}

TEST_F(RoleInstallationHebergee, DISABLED_Desinstallation) {
  // Installs a service first, in the same process and on the same journal, so that the
  // uninstallation has one to delete.
  ASSERT_EQ(Executer({u"INSTALLATION_SERVICEWINDOWS"}), 0);
  const std::string identifiant = IdentifiantCree();
  ASSERT_EQ(Executer({u"INSTALLATION_HB", u"CIHB3;GAIH_Desinstallation;;;;;False;;0;;;"}), 0);
  EXPECT_EQ(Compter("DeleteService " + identifiant), 1u);
  EXPECT_EQ(TexteDesFichiers(FHome.Chemin()).find("TypeParamServiceWebAdmin"), std::string::npos);
}

TEST_F(RoleInstallationHebergee, DISABLED_InstallationServiceWindows) {
  ASSERT_EQ(Executer({u"INSTALLATION_SERVICEWINDOWS"}), 0);
  const std::string identifiant = IdentifiantCree();
  EXPECT_EQ(Compter("CreateService"), 1u);
  EXPECT_EQ(Compter("StartService " + identifiant), 1u);
  EXPECT_EQ(FFactice->Definition(identifiant).Compte, "");
  // Installed already (and stopped): only started, and a refused start is
  // ignored.
  Arreter(identifiant);
  // The creations stay at 1 while the starts of this identifier go from 1 to 2: the second run
  // found the service and only started it.
  ASSERT_EQ(Executer({u"INSTALLATION_SERVICEWINDOWS"}), 0);
  EXPECT_EQ(Compter("CreateService"), 1u);
  EXPECT_EQ(Compter("StartService " + identifiant), 2u);
  Arreter(identifiant);
  // From here the scripted manager refuses the start; the run must still end with 0 and create no
  // second service.
  FFactice->Refuser("StartService", 5);
  EXPECT_EQ(Executer({u"INSTALLATION_SERVICEWINDOWS"}), 0);
  EXPECT_EQ(Compter("CreateService"), 1u);
}

TEST_F(RoleInstallationHebergee, DISABLED_SignalementAppAdmin) {
  ASSERT_EQ(Executer({u"SIGNALEMENT_APPADMIN"}), 0);
  EXPECT_EQ(Compter("CreateService"), 0u);
  EXPECT_EQ(Compter("StartService"), 0u);
  const std::string fichiers = TexteDesFichiers(FHome.Chemin());
  EXPECT_NE(fichiers.find("ADMINCONTROLEUR.Executable=\""), std::string::npos) << fichiers;
}

TEST_F(RoleInstallationHebergee, DISABLED_SansDroitsAdministratifs) {
  // Takes over from the fixture's FAdministrateur, which simulates the rights, until the end of
  // this test.
  TAdministrateurLocalSimule utilisateur(false);
  std::string sortie;
  EXPECT_EQ(Executer({u"INSTALLATION_HB", kOrdresInstallation}, &sortie), 2);
  EXPECT_EQ(sortie,
            "Échec - [Exception] Vous devez être un administrateur pour lancer l'application en mode installation "
            "hébergée\n");
  // An empty journal shows that the rights are checked before the service manager is asked
  // anything.
  EXPECT_TRUE(FFactice->Journal().empty());
}

// In the parent: each role passes, and the password appears in nothing it
// wrote.
TEST(ApplicationInstallationHebergee, LesModesSurLeGestionnaireDeServicesScripte) {
  // The names must match the DISABLED_ tests above without their prefix; a role left out of this
  // list is not run by the parent.
  for (const char* cas : {"Installation", "Desinstallation", "InstallationServiceWindows", "SignalementAppAdmin",
                          "SansDroitsAdministratifs"}) {
    const auto enfant = test::LancerRoleEnfant(std::string("RoleInstallationHebergee.DISABLED_") + cas);
    // The output is read to its end before the wait, so a role that fails shows all it wrote in
    // the message.
    std::string sortie;
    while (std::optional<std::string> ligne = enfant->LireLigne()) sortie += *ligne + "\n";
    EXPECT_EQ(enfant->Attendre(), 0) << cas << "\n" << sortie;
    EXPECT_EQ(sortie.find(kMotDePasse), std::string::npos) << cas;
  }
}

}  // namespace
}  // namespace ql::test_ApplicationInstallationHebergee
