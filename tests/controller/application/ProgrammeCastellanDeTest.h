// Test fixture: the controller's program run as a user runs it, in a home of
// its own with nothing set up (TEnvironnementCastellanIsole): its start, the
// entries of its operations journal ("JournalOperations.xml", found anywhere
// under that home, the data roots given by "-donnees" included) and the waits
// for them.
//
//   const auto castellan = Lancer(FCastellan, {"-console", "-donnees", racine});
//   AttendreRedemarrages(1);
//   ASSERT_EQ(kill(castellan->Identifiant(), SIGINT), 0);
//   EXPECT_EQ(castellan->Attendre(), 0);
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comm/signalement/ParamSignalementUdp.h"
#include "comm/tcp/VclServeur.h"
#include "controller/administration/ParametresServiceWebAdmin.h"
#include "controller/parametres/StockageParametresConnexionServeur.h"
#include "framework/application/DossiersApplication.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/ConfigurationServeurHttp.h"
#include "platform/reseau/Sddl.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/FixturesGenerees.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/controller/application/CopieCastellan.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"

namespace ql::test {

class TProgrammeCastellanDeTest : public ::testing::Test {
 protected:
  std::unique_ptr<platform::TProcessusEnfant> Lancer(const std::string& AProgramme,
                                                     const std::vector<std::string>& AArguments) {
    std::vector<std::string> arguments = {AProgramme};
    arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
    return std::make_unique<platform::TProcessusEnfant>(AProgramme, arguments, true);
  }
  // The folder the controller's start creates under the default data root.
  bool DossierDonneesCree() const {
    return std::filesystem::exists(FHome.Chemin() / ".local" / "share" / "Quorlane");
  }
  // The operations journal under the home, empty when none.
  std::filesystem::path CheminJournalOperations() const { return CheminJournalOperationsSous(FHome.Chemin()); }
  static std::filesystem::path CheminJournalOperationsSous(const std::filesystem::path& ADossier) {
    for (const auto& entree : std::filesystem::recursive_directory_iterator(ADossier))
      if (entree.path().filename() == "JournalOperations.xml") return entree.path();
    return {};
  }
  // The messages of the operations journal in order, as xmllint reads them.
  std::vector<std::string> MessagesJournalOperations() const {
    const std::filesystem::path journal = CheminJournalOperations();
    if (journal.empty()) return {};
    platform::TProcessusEnfant xmllint("/usr/bin/xmllint",
                                       {"xmllint", "--xpath", "//EVENT/MESSAGE/text()", journal.string()}, true);
    std::vector<std::string> messages;
    while (const std::optional<std::string> ligne = xmllint.LireLigne()) messages.push_back(*ligne);
    EXPECT_EQ(xmllint.Attendre(), 0);
    return messages;
  }
  // Waits until the operations journal holds ATexte.
  void AttendreJournalOperations(const std::string& ATexte) {
    for (int i = 0; i < 3000; ++i) {
      const std::filesystem::path journal = CheminJournalOperations();
      std::ostringstream contenu;
      if (!journal.empty()) contenu << std::ifstream(journal).rdbuf();
      if (contenu.str().find(ATexte) != std::string::npos) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "journal sans " << ATexte;
  }
  // Waits (up to 30 s) until the operations journal holds ANombre restart
  // entries.
  void AttendreRedemarrages(size_t ANombre) {
    for (int i = 0; i < 3000; ++i) {
      std::ostringstream journal;
      if (const std::filesystem::path fichier = CheminJournalOperations(); !fichier.empty())
        journal << std::ifstream(fichier).rdbuf();
      size_t redemarrages = 0;
      for (size_t p = journal.str().find("Redémarrage du contrôleur"); p != std::string::npos;
           p = journal.str().find("Redémarrage du contrôleur", p + 1))
        ++redemarrages;
      if (redemarrages >= ANombre) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // The data root and its settings file as a first run of the program on
  // ARacineDonnees makes them (CopierPremierLancement); the administration
  // server is then switched on in them, on APort of 127.0.0.1, and AUrl (its root's URL) reserved for this
  // user, as an administrator does it. ADossierDonnees: the folder of the
  // settings file "castellan.xcfg".
  void PreparerAdministrationHttp(const std::filesystem::path& ARacineDonnees, uint16_t APort,
                                  const std::string& AUrl, std::filesystem::path& ADossierDonnees) {
    if (!CopierPremierLancement(ARacineDonnees)) {
      const auto castellan = Lancer(FCastellan, {"-console", "-donnees", ARacineDonnees.string()});
      AttendreRedemarrages(1);
      ASSERT_EQ(kill(castellan->Identifiant(), SIGINT), 0);
      ASSERT_EQ(castellan->Attendre(), 0);
    }
    ADossierDonnees = CheminJournalOperations().parent_path().parent_path().parent_path();
    const auto parametres = Creer<TParametresServiceWebAdmin>(PersistanceParametres(ADossierDonnees));
    parametres->SetPortTcp(APort);
    parametres->SetAdministrable(1);
    platform::TConfigurationServeurHttp configuration((ARacineDonnees / StringVersUtf8(kNomDossierSociete)).string());
    ASSERT_EQ(configuration.AjouterReservation({AUrl, "D:(A;;GX;;;" + platform::SidUtilisateurLocal(::geteuid()) + ")"}),
              platform::ERROR_SUCCESS);
  }
  // ARacineDonnees and its shared folder ("<root>-partage") as a first run
  // of the program on that root leaves them (started, its restart
  // journalled, stopped by SIGINT): copies of one such run of this build's
  // program, made in a home of its own once per build and day
  // (tests/commun/FixturesGenerees.h). Each fixture's first run made the
  // same files (the keys and identifiers it draws aside) at the cost of a
  // start on a fresh root; nothing in them names the root. False when that
  // run failed (the caller makes its own).
  static bool CopierPremierLancement(const std::filesystem::path& ARacineDonnees) {
    namespace fs = std::filesystem;
    static const TDossierTemporaireTest modele;
    static const bool fait = [] {
      const fs::path programme = CheminCastellanConstruit();
      std::error_code erreur;
      const std::string identite =
          programme.string() + " " + std::to_string(fs::file_size(programme, erreur)) + " " +
          std::to_string(fs::last_write_time(programme, erreur).time_since_epoch().count());
      RemplirDossierGenere(modele.Chemin(), "premier-lancement", identite, [&](const fs::path& AHome) {
        const TVariableEnvironnementTemporaire home("HOME", AHome.c_str());
        const TVariableEnvironnementTemporaire execution("XDG_RUNTIME_DIR", AHome.c_str());
        platform::TProcessusEnfant castellan(programme.string(),
                                             {programme.string(), "-console", "-donnees", (AHome / "donnees").string()},
                                             true);
        for (int i = 0; i < 3000; ++i) {
          std::ostringstream journal;
          if (const fs::path fichier = CheminJournalOperationsSous(AHome); !fichier.empty())
            journal << std::ifstream(fichier).rdbuf();
          if (journal.str().find("Redémarrage du contrôleur") != std::string::npos) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const bool arrete = ::kill(castellan.Identifiant(), SIGINT) == 0 && castellan.Attendre() == 0;
        EXPECT_TRUE(arrete) << "the first run of the program that each fixture copies";
        // What the run left for itself alone (its pipes, its locks) is not copied.
        fs::remove_all(AHome / "castellan", erreur);
        fs::remove_all(AHome / "ql-verrous", erreur);
        return arrete && !CheminJournalOperationsSous(AHome).empty();
      });
      return !CheminJournalOperationsSous(modele.Chemin()).empty();
    }();
    if (!fait) return false;
    std::error_code erreur;
    fs::copy(modele.Chemin() / "donnees", ARacineDonnees, fs::copy_options::recursive, erreur);
    fs::path partage = ARacineDonnees;
    partage += "-partage";
    if (!erreur) fs::copy(modele.Chemin() / "donnees-partage", partage, fs::copy_options::recursive, erreur);
    EXPECT_FALSE(erreur) << erreur.message();
    return !erreur;
  }

  // The settings file of ADossierDonnees, at the version it was written
  // with.
  static IPtr<IPersistanceParametresApplicatif> PersistanceParametres(const std::filesystem::path& ADossierDonnees) {
    const String fichier = Utf8VersString((ADossierDonnees / "castellan.xcfg").string());
    const String version =
        Creer<TPersistanceParametresApplicatif>(fichier, nullptr, u"1")->GetVersion().EnChaine(u".", 0);
    return Creer<TPersistanceParametresApplicatif>(fichier, nullptr, version);
  }
  // The controller's products TCP server on APortTcp of the loopback,
  // announcing nothing, in the settings file of ADossierDonnees: a base put
  // into service then takes no port another run on the machine may hold.
  static void EcrireServeurTcpLoopback(const std::filesystem::path& ADossierDonnees, uint16_t APortTcp) {
    const IPtr<IServeur> serveur =
        Creer<TQLServeurLicences>(test::InformationControleurDeTest(), APortTcp, nullptr, nullptr, nullptr);
    serveur->SetPortLocal(APortTcp);
    serveur->SetAdresseLocale(u"127.0.0.1");
    TParamSignalementUdp signalement = TParamSignalementUdp::CreateStd(kPortSignalementUdpStd);
    signalement.FEcouterIpV4 = false;
    signalement.FEcouterIpV6 = false;
    Creer<TStockageParametresConnexionServeur>(PersistanceParametres(ADossierDonnees))
        ->EcrireParametresConnexion(*serveur, &signalement);
  }
  void AttendreDemarrage() {
    for (int i = 0; i < 3000 && !DossierDonneesCree(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(DossierDonneesCree());
  }

  // The cases of a suite that share one started program (PartagerProgrammeDansLaSuite) share its home,
  // data root, administration port and program; any other case has its own home.
  struct TProgrammeDeSuite {
    TEnvironnementCastellanIsole Environnement;
    uint16_t Port = 0;
    std::filesystem::path DossierDonnees;
    std::unique_ptr<platform::TProcessusEnfant> Programme;
  };
  static inline std::unique_ptr<TProgrammeDeSuite> FSuite;

  const std::unique_ptr<TEnvironnementCastellanIsole> FEnvironnementPropre =
      FSuite ? nullptr : std::make_unique<TEnvironnementCastellanIsole>();
  TEnvironnementCastellanIsole& FEnvironnement = FSuite ? FSuite->Environnement : *FEnvironnementPropre;
  TDossierTemporaireTest& FHome = FEnvironnement.Home;
  const std::string FCastellan = CheminCastellanConstruit().string();
};

// The program with its administration server switched on before each test
// (PreparerAdministrationHttp on the data root "donnees" of its home and a
// free port of 127.0.0.1); Url gives an address under the server's root.
class TProgrammeCastellanAdministrationDeTest : public TProgrammeCastellanDeTest {
 protected:
  static constexpr char kRacineAdministration[] = "/kx/administration/controleur";

  void SetUp() override {
    if (FSuite && FSuite->Port != 0) {
      // Prepared by the suite's first case.
      FPort = FSuite->Port;
      FDossierDonnees = FSuite->DossierDonnees;
      return;
    }
    FPort = PortLibreDeTest();
    PreparerAdministrationHttp(FRacineDonnees, FPort, Url("/"), FDossierDonnees);
    if (HasFatalFailure()) return;
    // Programs of other tests run side by side: a base put into service
    // takes a free port of the loopback, not the products' default one.
    uint16_t portProduits = 0;
    do portProduits = PortLibreDeTest();
    while (portProduits == FPort);
    EcrireServeurTcpLoopback(FDossierDonnees, portProduits);
    if (FSuite) {
      FSuite->Port = FPort;
      FSuite->DossierDonnees = FDossierDonnees;
    }
  }

  std::string Url(const std::string& AChemin) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + kRacineAdministration + AChemin;
  }

  const std::filesystem::path FRacineDonnees = FHome.Chemin() / "donnees";
  std::filesystem::path FDossierDonnees;
  uint16_t FPort = 0;
};

}  // namespace ql::test
