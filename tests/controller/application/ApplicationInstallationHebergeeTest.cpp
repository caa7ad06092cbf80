// The hosted installation modes on the scripted service manager. Each case
// runs in a child copy of the test program (a role): the console flavour's
// wait object, once gone, stops the idle services of its process for good.
// Then the controller's program itself installs and removes its service under
// a root of units of its own, as an administrator runs it.
#include "controller/application/ApplicationInstallationHebergee.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controller/application/InstancierApplication.h"
#include "framework/systeme/AdministrateurLocal.h"
#include "framework/systeme/LigneDeCommande.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/services/GestionServicesFactice.h"
#include "platform/services/GestionServicesSystemd.h"
#include "platform/systeme/Processus.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/CaptureFlux.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/application/CopieCastellan.h"

namespace ql::test_ApplicationInstallationHebergee {
namespace {

using platform::TGestionnaireServicesFactice;

constexpr char kMotDePasse[] = "m0t;de\\passe-7Q";
// The orders' text of an installation with its account's password.
const char16_t kOrdresInstallation[] = u"CIHB3;GAIH_Installation;{G};Libellé;compte;m0t\\;de\\\\passe-7Q;True;;8295;/adm;;";

// Every file's text under ADossier, joined.
std::string TexteDesFichiers(const std::filesystem::path& ADossier) {
  std::string texte;
  for (const auto& entree : std::filesystem::recursive_directory_iterator(ADossier)) {
    if (!entree.is_regular_file()) continue;
    std::ifstream fichier(entree.path(), std::ios::binary);
    texte += std::string(std::istreambuf_iterator<char>(fichier), {}) + "\n";
  }
  return texte;
}

constexpr char kLigneRacineDonnees[] =
    "La racine des données du service est /var/lib/castellan (systemd la crée au démarrage du service).\n";
constexpr char kLigneComptesConserves[] =
    "L'utilisateur système castellan, le groupe système castellan et la racine des données /var/lib/castellan "
    "sont conservés.\n";
constexpr char kLignePriseEnCompteDifferee[] =
    "Le gestionnaire de services systemd ne fonctionne pas sur cette machine : il n'a pas pu recharger sa "
    "configuration (systemctl daemon-reload) et prendra la modification en compte à son prochain démarrage.\n";

// The lines of an installation of AIdentifiant whose unit and timer are
// AUnite and AMinuterie, the account and group made now or there already.
std::string LignesInstallation(const std::string& AIdentifiant, const std::string& AUnite,
                               const std::string& AMinuterie, bool AComptesCrees) {
  const std::string etat = AComptesCrees ? " est créé.\n" : " existe déjà.\n";
  return "Le service " + AIdentifiant + " est installé (" + AUnite + ").\n" +
         "La minuterie de son démarrage différé (deux minutes après celui de la machine) est installée (" +
         AMinuterie + ").\n" + "L'utilisateur système castellan" + etat + "Le groupe système castellan" + etat +
         kLigneRacineDonnees;
}

// The lines of the removal of AIdentifiant's unit and timer.
std::string LignesDesinstallation(const std::string& AIdentifiant, const std::string& AUnite,
                                  const std::string& AMinuterie) {
  return "Le service " + AIdentifiant + " est désinstallé (" + AUnite + ").\n" +
         "La minuterie de son démarrage différé est désinstallée (" + AMinuterie + ").\n" + kLigneComptesConserves;
}

// In the role: a fresh home folder, the scripted service manager and
// administrative rights.
class RoleInstallationHebergee : public ::testing::Test {
 protected:
  void SetUp() override { FPrecedent = platform::RemplacerGestionnaireServicesSysteme(FFactice); }
  void TearDown() override { platform::RemplacerGestionnaireServicesSysteme(FPrecedent); }

  // Runs the program's entry on ALigne, the program named AProgramme; the
  // exit status, the standard output in ASortie.
  int32_t Executer(std::vector<String> ALigne, std::string* ASortie = nullptr,
                   const String& AProgramme = u"/opt/velmora/castellan") {
    ALigne.insert(ALigne.begin(), AProgramme);
    TSimulationLigneDeCommande ligne(std::move(ALigne));
    test::TCaptureFlux sortie(std::cout);
    SetCodeSortieProcessus(0);
    const int32_t code = ExecuterPointEntree([] { return InstancierApplication(); });
    if (ASortie) *ASortie = sortie.Texte();
    test::SignalerAuParent("sortie " + sortie.Texte());
    return code;
  }
  std::string IdentifiantCree() const {
    for (const std::string& operation : FFactice->Journal()) {
      if (operation.rfind("CreateService ", 0) == 0) return operation.substr(14);
    }
    return {};
  }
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
    for (const std::string& operation : FFactice->Journal()) n += operation.rfind(AOperation, 0) == 0;
    return n;
  }

  TDossierTemporaireTest FHome;
  TVariableEnvironnementTemporaire FVariableHome{"HOME", FHome.Chemin().c_str()};
  TVariableEnvironnementTemporaire FDonnees{"QL_DONNEES", nullptr};
  TVariableEnvironnementTemporaire FXdgData{"XDG_DATA_HOME", nullptr};
  TVariableEnvironnementTemporaire FXdgConfig{"XDG_CONFIG_HOME", (FHome.Chemin() / "config").c_str()};
  TAdministrateurLocalSimule FAdministrateur{true};
  std::shared_ptr<TGestionnaireServicesFactice> FFactice = std::make_shared<TGestionnaireServicesFactice>();
  std::shared_ptr<platform::TGestionnaireServicesSysteme> FPrecedent;
};

TEST_F(RoleInstallationHebergee, DISABLED_Installation) {
  std::string sortie;
  ASSERT_EQ(Executer({u"INSTALLATION_HB", kOrdresInstallation}, &sortie), 0);
  const std::string identifiant = IdentifiantCree();
  ASSERT_FALSE(identifiant.empty());
  const platform::TDefinitionService definition = FFactice->Definition(identifiant);
  EXPECT_EQ(definition.Compte, "compte");
  // The orders' account is never made: said when it is missing.
  EXPECT_NE(sortie.find("\nL'utilisateur système compte n'existe pas : le service ne démarrera qu'une fois ce compte "
                        "créé.\nLe groupe système castellan est créé.\n"),
            std::string::npos)
      << sortie;
  EXPECT_EQ(sortie.find(" est démarré."), std::string::npos) << sortie;
  EXPECT_TRUE(definition.DebutDiffere);
  EXPECT_EQ(definition.Titre.rfind("Quorlane - Ctrl KX", 0), 0u) << definition.Titre;
  EXPECT_EQ(definition.LigneDeCommande, "\"/opt/velmora/castellan\" -donnees /var/lib/castellan -svc");
  // Installed, not started: the orders ask no start.
  EXPECT_EQ(Compter("StartService"), 0u);
  const std::string fichiers = TexteDesFichiers(FHome.Chemin());
  // The orders' port, secured flag and root, then the code 1 that makes the
  // web administration served, on the loopback until an administrator
  // opens it.
  EXPECT_NE(fichiers.find("\t<PARAMETRESSERVICEWEBADMIN VERSION=\"1\">\r\n"
                          "\t\t<ADMINISTRABLE>1</ADMINISTRABLE>\r\n"
                          "\t\t<SECURISE>true</SECURISE>\r\n"
                          "\t\t<PORTTCP>8295</PORTTCP>\r\n"
                          "\t\t<RACINEURL>/adm</RACINEURL>\r\n"
                          "\t\t<ADRESSEECOUTE>127.0.0.1</ADRESSEECOUTE>\r\n"
                          "\t</PARAMETRESSERVICEWEBADMIN>\r\n"),
            std::string::npos)
      << fichiers;
  EXPECT_EQ(fichiers.find(kMotDePasse), std::string::npos);
}

TEST_F(RoleInstallationHebergee, DISABLED_Desinstallation) {
  constexpr char16_t kDesinstallation[] = u"CIHB3;GAIH_Desinstallation;;;;;False;;0;;;";
  std::string sortie;
  ASSERT_EQ(Executer({u"INSTALLATION_SERVICEWINDOWS"}), 0);
  const std::string identifiant = IdentifiantCree();
  Arreter(identifiant);
  // A refused removal fails the run with its cause; the service stays.
  FFactice->Refuser("DeleteService", platform::ERROR_ACCESS_DENIED);
  EXPECT_EQ(Executer({u"INSTALLATION_HB", kDesinstallation}, &sortie), 2);
  EXPECT_EQ(sortie, "Échec - [Exception] La désinstallation du service " + identifiant +
                        " a échoué : Erreur interne (DeleteService, 0x00000005) : Accès refusé\n");
  FFactice->Refuser("DeleteService", 0);
  ASSERT_EQ(Executer({u"INSTALLATION_HB", kDesinstallation}, &sortie), 0);
  EXPECT_EQ(sortie, LignesDesinstallation(identifiant, TGestionnaireServicesFactice::Emplacement(identifiant),
                                          TGestionnaireServicesFactice::EmplacementMinuterie(identifiant)));
  EXPECT_EQ(Compter("DeleteService " + identifiant), 2u);
  EXPECT_EQ(TexteDesFichiers(FHome.Chemin()).find("PARAMETRESSERVICEWEBADMIN"), std::string::npos);
  // Nothing left to remove: said, and no failure.
  ASSERT_EQ(Executer({u"INSTALLATION_HB", kDesinstallation}, &sortie), 0);
  EXPECT_EQ(sortie, "Le service " + identifiant + " n'est pas installé : rien à désinstaller.\n");
  EXPECT_EQ(Compter("DeleteService " + identifiant), 2u);
}

TEST_F(RoleInstallationHebergee, DISABLED_InstallationServiceWindows) {
  std::string sortie;
  ASSERT_EQ(Executer({u"INSTALLATION_SERVICEWINDOWS"}, &sortie), 0);
  const std::string identifiant = IdentifiantCree();
  // What was made, one line each, then the start.
  EXPECT_EQ(sortie, LignesInstallation(identifiant, TGestionnaireServicesFactice::Emplacement(identifiant),
                                       TGestionnaireServicesFactice::EmplacementMinuterie(identifiant), true) +
                        "Le service " + identifiant + " est démarré.\n");
  EXPECT_EQ(Compter("CreateService"), 1u);
  EXPECT_EQ(Compter("StartService " + identifiant), 1u);
  EXPECT_EQ(FFactice->Definition(identifiant).Compte, "");
  // Installed already (and stopped): only started; a refused start is said,
  // and the run succeeds.
  Arreter(identifiant);
  ASSERT_EQ(Executer({u"INSTALLATION_SERVICEWINDOWS"}, &sortie), 0);
  EXPECT_EQ(sortie, "Le service " + identifiant + " est déjà installé.\nLe service " + identifiant +
                        " est démarré.\n");
  EXPECT_EQ(Compter("CreateService"), 1u);
  EXPECT_EQ(Compter("StartService " + identifiant), 2u);
  Arreter(identifiant);
  FFactice->Refuser("StartService", 5);
  EXPECT_EQ(Executer({u"INSTALLATION_SERVICEWINDOWS"}, &sortie), 0);
  EXPECT_EQ(sortie, "Le service " + identifiant + " est déjà installé.\nLe service " + identifiant +
                        " n'a pas démarré : Erreur interne (StartService, 0x00000005) : Accès refusé (voir journalctl "
                        "-u " + identifiant + ").\n");
  EXPECT_EQ(Compter("CreateService"), 1u);
  // Removed and installed again: the account and the group are there now.
  FFactice->Refuser("StartService", 0);
  ASSERT_EQ(Executer({u"INSTALLATION_HB", u"CIHB3;GAIH_Desinstallation;;;;;False;;0;;;"}), 0);
  ASSERT_EQ(Executer({u"INSTALLATION_SERVICEWINDOWS"}, &sortie), 0);
  EXPECT_EQ(sortie, LignesInstallation(identifiant, TGestionnaireServicesFactice::Emplacement(identifiant),
                                       TGestionnaireServicesFactice::EmplacementMinuterie(identifiant), false) +
                        "Le service " + identifiant + " est démarré.\n");
}

// A service whose account could not run the program is refused before
// anything is written: no settings, no service, the cause and what to do on
// one line.
TEST_F(RoleInstallationHebergee, DISABLED_RefusExecutable) {
  FFactice->RefuserExecution(platform::TRefusExecution{platform::TCauseRefusExecution::DossierInaccessible, "/opt"});
  std::string sortie;
  EXPECT_EQ(Executer({u"INSTALLATION_HB", kOrdresInstallation}, &sortie), 2);
  EXPECT_EQ(sortie.rfind("Échec - [Exception] L'installation du service CTRLKX", 0), 0u) << sortie;
  EXPECT_NE(sortie.find(" a échoué : Le programme /opt/velmora/castellan n'est pas exécutable par le compte de "
                        "service compte : le dossier /opt n'est pas accessible à ce compte. Copiez le programme, avec "
                        "les fichiers qui l'accompagnent, dans un dossier accessible (par exemple "
                        "/usr/local/lib/castellan) ou installez-le (cmake --install).\n"),
            std::string::npos)
      << sortie;
  EXPECT_EQ(std::count(sortie.begin(), sortie.end(), '\n'), 1) << sortie;
  EXPECT_EQ(Compter("CreateService"), 0u);
  // Not even the data root was made.
  EXPECT_TRUE(std::filesystem::is_empty(FHome.Chemin()));
  // Each cause, for the product's own account.
  using platform::TCauseRefusExecution;
  const std::pair<TCauseRefusExecution, const char*> causes[] = {
      {TCauseRefusExecution::NonExecutable, "les droits du fichier ne permettent pas à ce compte de l'exécuter."},
      {TCauseRefusExecution::MontageNoexec,
       "le système de fichiers qui le porte est monté sans droit d'exécution (noexec)."},
      {TCauseRefusExecution::Introuvable, "il n'existe pas ou n'est pas un fichier."},
  };
  for (const auto& [cause, texte] : causes) {
    FFactice->RefuserExecution(platform::TRefusExecution{cause, "/opt/velmora/castellan"});
    EXPECT_EQ(Executer({u"INSTALLATION_SERVICEWINDOWS"}, &sortie), 2);
    EXPECT_NE(sortie.find(std::string(" a échoué : Le programme /opt/velmora/castellan n'est pas exécutable par le "
                                      "compte de service castellan : ") + texte + " Copiez le programme,"),
              std::string::npos)
        << sortie;
  }
  EXPECT_EQ(Compter("CreateService"), 0u);
  EXPECT_EQ(Compter("StartService"), 0u);
  // Installed already: its unit stands, the program is not checked again.
  FFactice->RefuserExecution(std::nullopt);
  ASSERT_EQ(Executer({u"INSTALLATION_SERVICEWINDOWS"}), 0);
  const std::string identifiant = IdentifiantCree();
  FFactice->RefuserExecution(platform::TRefusExecution{TCauseRefusExecution::NonExecutable, "/opt/velmora/castellan"});
  EXPECT_EQ(Executer({u"INSTALLATION_SERVICEWINDOWS"}, &sortie), 0);
  EXPECT_EQ(sortie, "Le service " + identifiant + " est déjà installé.\nLe service " + identifiant +
                        " est démarré.\n");
}

// A removal does not stop a running service: said so.
TEST_F(RoleInstallationHebergee, DISABLED_DesinstallationServiceActif) {
  ASSERT_EQ(Executer({u"INSTALLATION_SERVICEWINDOWS"}), 0);
  const std::string identifiant = IdentifiantCree();
  std::string sortie;
  ASSERT_EQ(Executer({u"INSTALLATION_HB", u"CIHB3;GAIH_Desinstallation;;;;;False;;0;;;"}, &sortie), 0);
  EXPECT_EQ(sortie, LignesDesinstallation(identifiant, TGestionnaireServicesFactice::Emplacement(identifiant),
                                          TGestionnaireServicesFactice::EmplacementMinuterie(identifiant)) +
                        "Le service " + identifiant + " fonctionne encore jusqu'à son arrêt (systemctl stop " +
                        identifiant + ") : la désinstallation ne l'arrête pas.\n");
  EXPECT_TRUE(FFactice->EstMarquePourSuppression(identifiant));
}

// A service that cannot be installed fails the run with the cause, on the
// program's output, instead of ending quietly with nothing installed.
TEST_F(RoleInstallationHebergee, DISABLED_EchecInstallation) {
  struct TCas {
    const char* Operation;
    int32_t Code;
    const char* Cause;
  };
  const TCas cas[] = {
      {"OpenSCManager", platform::ERROR_ACCESS_DENIED, "Erreur interne (OpenSCManager, 0x00000005) : Accès refusé"},
      {"CreateService", platform::ERROR_PATH_NOT_FOUND,
       "Erreur interne (CreateService, 0x00000003) : Le chemin d'accès est introuvable"},
  };
  for (const TCas& c : cas) {
    FFactice->Refuser(c.Operation, c.Code);
    std::string sortie;
    EXPECT_EQ(Executer({u"INSTALLATION_SERVICEWINDOWS"}, &sortie), 2) << c.Operation;
    const std::string debut = "Échec - [Exception] L'installation du service CTRLKX";
    EXPECT_EQ(sortie.rfind(debut, 0), 0u) << sortie;
    EXPECT_NE(sortie.find(std::string(" a échoué : ") + c.Cause + "\n"), std::string::npos) << sortie;
    EXPECT_EQ(Compter("StartService"), 0u);
    FFactice->Refuser(c.Operation, 0);
  }
}

// A service manager that does not run: installed all the same, not started,
// and said so.
TEST_F(RoleInstallationHebergee, DISABLED_PriseEnCompteDifferee) {
  FFactice->DiffererPriseEnCompte(true);
  std::string sortie;
  ASSERT_EQ(Executer({u"INSTALLATION_SERVICEWINDOWS"}, &sortie), 0);
  const std::string identifiant = IdentifiantCree();
  EXPECT_EQ(sortie, LignesInstallation(identifiant, TGestionnaireServicesFactice::Emplacement(identifiant),
                                       TGestionnaireServicesFactice::EmplacementMinuterie(identifiant), true) +
                        kLignePriseEnCompteDifferee);
  EXPECT_EQ(Compter("StartService"), 0u);
}

// Run by a name without folder (found on the PATH), the program installs the
// service with its own full path: the service manager runs nothing by a
// relative name.
TEST_F(RoleInstallationHebergee, DISABLED_ProgrammeSansChemin) {
  ASSERT_EQ(Executer({u"INSTALLATION_SERVICEWINDOWS"}, nullptr, u"castellan"), 0);
  EXPECT_EQ(FFactice->Definition(IdentifiantCree()).LigneDeCommande,
            "\"" + platform::CheminExecutable() + "\" -donnees /var/lib/castellan -svc");
}

TEST_F(RoleInstallationHebergee, DISABLED_SignalementAppAdmin) {
  ASSERT_EQ(Executer({u"SIGNALEMENT_APPADMIN"}), 0);
  EXPECT_EQ(Compter("CreateService"), 0u);
  EXPECT_EQ(Compter("StartService"), 0u);
  // The installed version is in the machine-wide list, under the program's
  // path as it is.
  std::filesystem::path liste;
  for (const auto& entree : std::filesystem::recursive_directory_iterator(FHome.Chemin()))
    if (entree.path().filename() == "ListeServeursAdministrables.xml") liste = entree.path();
  ASSERT_FALSE(liste.empty());
  const std::string contenu = test::ContenuFichier(liste);
  EXPECT_NE(contenu.find("<EXECUTABLE>\r\n\t\t\t<CHEMINCOMPLETEXE>" + platform::CheminExecutable() +
                         "</CHEMINCOMPLETEXE>"),
            std::string::npos)
      << contenu;
}

TEST_F(RoleInstallationHebergee, DISABLED_SansDroitsAdministratifs) {
  TAdministrateurLocalSimule utilisateur(false);
  std::string sortie;
  EXPECT_EQ(Executer({u"INSTALLATION_HB", kOrdresInstallation}, &sortie), 2);
  EXPECT_EQ(sortie,
            "Échec - [Exception] Vous devez être un administrateur pour lancer l'application en mode installation "
            "hébergée\n");
  EXPECT_TRUE(FFactice->Journal().empty());
}

// In the parent: each role passes, and the password appears in nothing it
// wrote.
TEST(ApplicationInstallationHebergee, LesModesSurLeGestionnaireDeServicesScripte) {
  for (const char* cas : {"Installation", "Desinstallation", "InstallationServiceWindows", "RefusExecutable",
                          "DesinstallationServiceActif", "EchecInstallation", "PriseEnCompteDifferee",
                          "ProgrammeSansChemin", "SignalementAppAdmin", "SansDroitsAdministratifs"}) {
    const auto enfant = test::LancerRoleEnfant(std::string("RoleInstallationHebergee.DISABLED_") + cas);
    std::string sortie;
    while (std::optional<std::string> ligne = enfant->LireLigne()) sortie += *ligne + "\n";
    EXPECT_EQ(enfant->Attendre(), 0) << cas << "\n" << sortie;
    EXPECT_EQ(sortie.find(kMotDePasse), std::string::npos) << cas;
  }
}

// The controller's program as an administrator runs it (by its name alone)
// to install, then remove, its service, under a root of units of its own that
// systemd does not run: the real systemctl enables and disables the unit
// there, and the machine's own units are never touched.
class InstallationServiceProgramme : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform::ProcessusSuperUtilisateur()) GTEST_SKIP() << "installing a service needs root";
    std::filesystem::create_directories(Unites());
  }

  // Runs the copy, named "castellan" alone, with AArguments; its standard
  // output and error in ASortie, its exit status.
  int Executer(const std::vector<std::string>& AArguments, std::string& ASortie) {
    std::vector<std::string> arguments = {"castellan"};
    arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
    platform::TProcessusEnfant enfant(FCopie.Chemin(), arguments, true);
    enfant.FermerEntree();
    ASortie.clear();
    while (std::optional<std::string> ligne = enfant.LireLigne()) ASortie += *ligne + "\n";
    return enfant.Attendre();
  }
  // Lets the service's account reach the copy, which lies in a folder of
  // the test's own (0700).
  void OuvrirCopie() { std::filesystem::permissions(FCopie.Dossier().parent_path(), std::filesystem::perms(0755)); }
  std::filesystem::path Unites() const { return FRacine.Chemin() / "etc" / "systemd" / "system"; }
  // Every path under ADossier, sorted.
  static std::vector<std::filesystem::path> FichiersSous(const std::filesystem::path& ADossier) {
    std::vector<std::filesystem::path> chemins;
    for (const auto& entree : std::filesystem::recursive_directory_iterator(ADossier)) chemins.push_back(entree.path());
    std::sort(chemins.begin(), chemins.end());
    return chemins;
  }
  // The product's unit files under the root.
  std::vector<std::filesystem::path> UnitesProduit() const {
    std::vector<std::filesystem::path> unites;
    for (const auto& entree : std::filesystem::recursive_directory_iterator(FRacine.Chemin())) {
      if (entree.path().filename().string().rfind("CTRLKX", 0) == 0) unites.push_back(entree.path());
    }
    std::sort(unites.begin(), unites.end());
    return unites;
  }

  test::TEnvironnementCastellanIsole FIsole;
  TDossierTemporaireTest FRacine;
  TVariableEnvironnementTemporaire FRacineSystemd{platform::kVariableRacineSystemd, FRacine.Chemin().c_str()};
  test::TCopieCastellan FCopie;
};

TEST_F(InstallationServiceProgramme, InstallsAUnitSystemdAcceptsThenRemovesIt) {
  OuvrirCopie();
  std::string sortie;
  ASSERT_EQ(Executer({"INSTALLATION_SERVICEWINDOWS"}, sortie), 0) << sortie;
  const std::vector<std::filesystem::path> unites = UnitesProduit();
  ASSERT_EQ(unites.size(), 3u) << sortie;  // the service, its timer, the timer's link
  const std::filesystem::path service = unites[0];
  const std::filesystem::path minuterie = unites[1];
  ASSERT_EQ(service.extension(), ".service");
  ASSERT_EQ(minuterie.extension(), ".timer");
  EXPECT_TRUE(std::filesystem::is_symlink(Unites() / "timers.target.wants" / minuterie.filename()));
  const std::string identifiant = service.stem().string();
  // What was made, one line each; nothing started where systemd does not run.
  EXPECT_EQ(sortie, LignesInstallation(identifiant, service.string(), minuterie.string(), true) +
                        kLignePriseEnCompteDifferee);

  std::ifstream fichier(service, std::ios::binary);
  const std::string texte(std::istreambuf_iterator<char>(fichier), {});
  EXPECT_NE(texte.find("\nExecStart=\"" + FCopie.Chemin() + "\" \"-donnees\" \"/var/lib/castellan\" \"-svc\"\n"),
            std::string::npos)
      << texte;
  EXPECT_NE(texte.find("\nLimitNOFILE=65536\n"), std::string::npos) << texte;
  // The account the unit runs as and its group exist: without them systemd
  // could not start it.
  EXPECT_NE(("\n" + test::ContenuFichier(FRacine.Chemin() / "etc" / "passwd")).find(
                "\ncastellan:x:"), std::string::npos);
  EXPECT_NE(test::ContenuFichier(FRacine.Chemin() / "etc" / "passwd").find(":/var/lib/castellan:/usr/sbin/nologin\n"),
            std::string::npos);
  EXPECT_NE(("\n" + test::ContenuFichier(FRacine.Chemin() / "etc" / "group")).find("\ncastellan:x:"),
            std::string::npos);
  // systemd itself finds nothing to say of the units.
  platform::TProcessusEnfant verification(
      "/usr/bin/systemd-analyze", {"systemd-analyze", "verify", service.string(), minuterie.string()}, true);
  verification.FermerEntree();
  std::string avis;
  while (std::optional<std::string> ligne = verification.LireLigne()) avis += *ligne + "\n";
  EXPECT_EQ(verification.Attendre(), 0) << avis;
  EXPECT_EQ(avis, "");

  ASSERT_EQ(Executer({"INSTALLATION_HB", "CIHB3;GAIH_Desinstallation;;;;;False;;0;;;"}, sortie), 0) << sortie;
  EXPECT_EQ(sortie, LignesDesinstallation(identifiant, service.string(), minuterie.string()) +
                        kLignePriseEnCompteDifferee);
  EXPECT_TRUE(UnitesProduit().empty());
}

// A program in a folder the service's account cannot enter (the test's
// temporary folder, 0700 root's): refused before anything is written, no
// unit, no account, the isolated home as it was.
TEST_F(InstallationServiceProgramme, AProgramTheServiceAccountCannotReachIsRefused) {
  const std::vector<std::filesystem::path> avant = FichiersSous(FIsole.Home.Chemin());
  std::string sortie;
  EXPECT_EQ(Executer({"INSTALLATION_SERVICEWINDOWS"}, sortie), 2) << sortie;
  const std::string debut = "Échec - [Exception] L'installation du service CTRLKX";
  EXPECT_EQ(sortie.rfind(debut, 0), 0u) << sortie;
  const std::string fin = " a échoué : Le programme " + FCopie.Chemin() +
                          " n'est pas exécutable par le compte de service castellan : le dossier " +
                          FCopie.Dossier().parent_path().string() +
                          " n'est pas accessible à ce compte. Copiez le programme, avec les fichiers qui "
                          "l'accompagnent, dans un dossier accessible (par exemple /usr/local/lib/castellan) ou "
                          "installez-le (cmake --install).\n";
  ASSERT_GE(sortie.size(), fin.size()) << sortie;
  EXPECT_EQ(sortie.substr(sortie.size() - fin.size()), fin) << sortie;
  EXPECT_EQ(std::count(sortie.begin(), sortie.end(), '\n'), 1) << sortie;
  EXPECT_TRUE(UnitesProduit().empty());
  EXPECT_FALSE(std::filesystem::exists(FRacine.Chemin() / "etc" / "passwd"));
  EXPECT_FALSE(std::filesystem::exists(FRacine.Chemin() / "etc" / "group"));
  EXPECT_EQ(FichiersSous(FIsole.Home.Chemin()), avant);
}

TEST_F(InstallationServiceProgramme, AUnitThatCannotBeWrittenFailsTheRun) {
  OuvrirCopie();
  std::filesystem::remove_all(FRacine.Chemin() / "etc");
  std::string sortie;
  EXPECT_EQ(Executer({"INSTALLATION_SERVICEWINDOWS"}, sortie), 2);
  EXPECT_EQ(sortie.rfind("Échec - [Exception] L'installation du service CTRLKX", 0), 0u) << sortie;
  EXPECT_NE(sortie.find(" a échoué : Erreur interne (CreateService, "), std::string::npos) << sortie;
  EXPECT_TRUE(UnitesProduit().empty());
}

}  // namespace
}  // namespace ql::test_ApplicationInstallationHebergee
