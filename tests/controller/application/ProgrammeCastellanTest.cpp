// The controller's program run as the service manager and a user run it: the
// state lines it sends to NOTIFY_SOCKET, its stop signals and exit statuses.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "controller/application/ApplicationCastellan.h"
#include "framework/application/DossiersApplication.h"
#include "framework/base/Format.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/options/OptionsWrapperLibrairies.h"
#include "framework/traces/HeureLocale.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/fichiers/DroitsFichiers.h"
#include "platform/services/NotificationServiceSysteme.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/EcouteNotificationsService.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictJq.h"
#include "tests/controller/application/CopieCastellan.h"
#include "tests/controller/application/ProgrammeCastellanDeTest.h"

namespace ql::test_ProgrammeCastellan {
namespace {

using namespace std::chrono_literals;

// A run of the program with a home folder of its own, nothing set up.
using ProgrammeCastellan = test::TProgrammeCastellanDeTest;

// The operations journal of a whole run on a new base: its supervisor has no
// password, so putting the base into service fails (the message's two
// lines, as xmllint prints them), the controller runs on and, stopping,
// takes down the publication.
const std::vector<std::string> kJournalRunBaseNeuve = {
    "Échec lors de l'activation : Vous devez attribuer un mot de passe à au moins un superadministrateur pour "
    "mettre la base en service.&#13;",
    "De même, définissez, pour les utilisateurs administratifs, un identifiant et un mot de passe indispensables "
    "pour se connecter à la base.",
    "Redémarrage du contrôleur",
    // The sent-mail base, made empty: no earlier installation to start from.
    "Le mono-fichier est vide. Recherche de sauvegarde de comptes expéditeurs",
    "Impossible d'initialiser la base BEE : Aucune sauvegarde BEE disponible", "Arrêt du contrôleur",
    "Arrêt de la mise en service du contrôleur"};

TEST_F(ProgrammeCastellan, SousLeGestionnaireDeServicesPretArretEtSortieZero) {
  test::TEcouteNotificationsService ecoute;
  const auto castellan = Lancer(FCastellan, {"-svc"});
  ASSERT_TRUE(ecoute.RecevoirJusqua("READY=1")) << ecoute.Derniers;
  ASSERT_EQ(kill(castellan->Identifiant(), SIGTERM), 0);
  const std::optional<std::string> arret = ecoute.RecevoirJusqua("STOPPING=1");
  ASSERT_TRUE(arret);
  EXPECT_NE(arret->find("EXTEND_TIMEOUT_USEC=30000000"), std::string::npos) << *arret;
  EXPECT_TRUE(ecoute.RecevoirJusqua("STATUS=Arrêté, code de sortie 0"));
  EXPECT_EQ(castellan->Attendre(), 0);
  EXPECT_EQ(MessagesJournalOperations(), kJournalRunBaseNeuve);
}

TEST_F(ProgrammeCastellan, UneRaisonDArretDuCrochetDeTestDonneSonStatutDeSortie) {
  const test::TCopieCastellan copie;
  std::ofstream(copie.Dossier() / "castellan.TestServiceWindows") << "[ApresDemarrage]\nRaisonArret=RA_MiseAJour\n";
  test::TEcouteNotificationsService ecoute;
  const auto castellan = Lancer(copie.Chemin(), {"-svc"});
  EXPECT_TRUE(ecoute.RecevoirJusqua("STATUS=Arrêté, code de sortie 1000")) << ecoute.Derniers;
  EXPECT_EQ(ecoute.Derniers.find("READY=1"), std::string::npos);
  EXPECT_EQ(castellan->Attendre(), platform::StatutSortieDeCodeSpecifique(1000));
}

// A second controller on the same data root (one of the test's own, given by
// "-donnees") ends in its start, before any status, with a failure status;
// the first one runs on and stops normally. Nothing goes to the default data
// root.
TEST_F(ProgrammeCastellan, UnSecondControleurSArreteAvantToutStatut) {
  const std::string racine = (FHome.Chemin() / "donnees").string();
  test::TEcouteNotificationsService ecoute;
  const auto premier = Lancer(FCastellan, {"-svc", "-donnees", racine});
  ASSERT_TRUE(ecoute.RecevoirJusqua("READY=1")) << ecoute.Derniers;
  const auto second = Lancer(FCastellan, {"-svc", "-donnees", racine});
  // It says who holds the place: the first one's process id and data root.
  std::vector<std::string> lignes;
  while (const std::optional<std::string> ligne = second->LireLigne()) lignes.push_back(*ligne);
  EXPECT_EQ(second->Attendre(), kCodeSortieControleurDejaLance);
  const std::string debut = "Échec à l'initialisation - [EControleurDejaLance] Un autre contrôleur est déjà "
                            "lancé pour cet utilisateur (processus " +
                            std::to_string(premier->Identifiant()) + ", dossier de données " + racine + "/";
  const std::string fin = ") : un seul contrôleur peut fonctionner à la fois.";
  EXPECT_NE(std::find_if(lignes.begin(), lignes.end(),
                         [&](const std::string& l) { return l.starts_with(debut) && l.ends_with(fin); }),
            lignes.end())
      << ::testing::PrintToString(lignes);
  EXPECT_EQ(ecoute.Recevoir(100ms), std::nullopt);
  ASSERT_EQ(kill(premier->Identifiant(), SIGTERM), 0);
  EXPECT_TRUE(ecoute.RecevoirJusqua("STOPPING=1"));
  EXPECT_EQ(premier->Attendre(), 0);
  // The first controller's entries, nothing from the second.
  EXPECT_EQ(CheminJournalOperations().string().rfind(racine, 0), 0u) << CheminJournalOperations();
  EXPECT_EQ(MessagesJournalOperations(), kJournalRunBaseNeuve);
  EXPECT_FALSE(DossierDonneesCree());
}

// The sent-mail base of a new user's data root: its store "emails.bee" and
// its first archive, the service user's alone; started again, the program
// reads the store instead of making a new one.
TEST_F(ProgrammeCastellan, LaBaseDesEmailsEnvoyesEstCreeeUneFoisPuisRelue) {
  for (int tour = 0; tour < 2; ++tour) {
    const auto castellan = Lancer(FCastellan, {"-console"});
    EXPECT_EQ(castellan->LireLigne(), "Contrôleur prêt ; administration HTTP désactivée");
    ASSERT_EQ(kill(castellan->Identifiant(), SIGINT), 0);
    EXPECT_EQ(castellan->Attendre(), 0);
  }
  const std::filesystem::path racine = FHome.Chemin() / ".local" / "share" / "Quorlane";
  std::filesystem::path stockage;
  for (const auto& entree : std::filesystem::recursive_directory_iterator(racine))
    if (entree.path().filename() == "emails.bee") stockage = entree.path();
  ASSERT_FALSE(stockage.empty());
  EXPECT_EQ(stockage.parent_path().filename(), "BaseEmailsEnvoyes");
  std::vector<std::filesystem::path> archives;
  for (const auto& entree : std::filesystem::directory_iterator(stockage.parent_path() / "SauvegardesBEE"))
    archives.push_back(entree.path());
  ASSERT_EQ(archives.size(), 1u);
  EXPECT_EQ(archives[0].extension(), ".archbee");
  for (const std::filesystem::path& fichier : {stockage, archives[0]}) {
    struct stat etat {};
    ASSERT_EQ(::stat(fichier.c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 0777, 0600u) << fichier;
    EXPECT_EQ(etat.st_uid, ::getuid());
  }
  const std::vector<std::string> messages = MessagesJournalOperations();
  EXPECT_EQ(std::count(messages.begin(), messages.end(),
                       "Le mono-fichier est vide. Recherche de sauvegarde de comptes expéditeurs"),
            1);
}

// Without NOTIFY_SOCKET, or without "svc", nothing is sent; the controller
// runs and stops the same way.
TEST_F(ProgrammeCastellan, SansSocketOuSansSvcRienNEstEnvoye) {
  {
    TVariableEnvironnementTemporaire sansSocket("NOTIFY_SOCKET", nullptr);
    const auto castellan = Lancer(FCastellan, {"-svc"});
    AttendreDemarrage();
    ASSERT_EQ(kill(castellan->Identifiant(), SIGTERM), 0);
    EXPECT_EQ(castellan->Attendre(), 0);
  }
  std::filesystem::remove_all(FHome.Chemin() / ".local");
  test::TEcouteNotificationsService ecoute;
  const auto castellan = Lancer(FCastellan, {"-console"});
  AttendreDemarrage();
  ASSERT_EQ(kill(castellan->Identifiant(), SIGTERM), 0);
  EXPECT_EQ(castellan->Attendre(), 0);
  EXPECT_EQ(ecoute.Recevoir(100ms), std::nullopt);
}

// The README's run: the switch "console" on the default data root of a new
// user, stopped by Ctrl+C; a second run started meanwhile ends at once in
// failure. The default data root then holds the data folder and its
// "Journaux" tree, every folder and journal file of it for its user alone.
TEST_F(ProgrammeCastellan, EnConsoleCtrlCArreteAvecLeStatutZero) {
  const int64_t debut = GetHorodatageUtcMs();
  const auto castellan = Lancer(FCastellan, {"-console"});
  AttendreDemarrage();
  // The data folder is made before the instance place is taken: wait for the
  // first run's entry in the operations journal.
  AttendreJournalOperations("Redémarrage du contrôleur");
  EXPECT_EQ(Lancer(FCastellan, {"-console"})->Attendre(), kCodeSortieControleurDejaLance);
  ASSERT_EQ(kill(castellan->Identifiant(), SIGINT), 0);
  EXPECT_EQ(castellan->Attendre(), 0);
  // Its one line says that the start is complete, without an administration
  // server on a new user's settings.
  EXPECT_EQ(castellan->LireLigne(), "Contrôleur prêt ; administration HTTP désactivée");
  EXPECT_EQ(castellan->LireLigne(), std::nullopt);
  const std::filesystem::path journaux = CheminJournalOperations().parent_path().parent_path();
  ASSERT_EQ(journaux.filename(), "Journaux");
  const std::filesystem::path racine = FHome.Chemin() / ".local" / "share" / "Quorlane";
  EXPECT_EQ(journaux.string().rfind(racine.string(), 0), 0u) << journaux;
  EXPECT_EQ(MessagesJournalOperations(), kJournalRunBaseNeuve);
  for (const auto& entree : std::filesystem::recursive_directory_iterator(racine)) {
    if (entree.is_directory()) {
      EXPECT_EQ(entree.status().permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all)
          << entree.path();
    }
  }
  EXPECT_EQ(std::filesystem::status(racine).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  // The journals' files are their user's alone; every JSON journal's lines
  // parse; a daily journal's file is named by the local date.
  for (const auto& entree : std::filesystem::recursive_directory_iterator(journaux)) {
    if (!entree.is_regular_file()) continue;
    EXPECT_EQ(entree.status().permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << entree.path();
    const std::vector<std::string> lignes = tests::LignesFichier(entree.path());
    if (!lignes.empty() && lignes.front().starts_with("{")) {
      EXPECT_EQ(tests::LignesLuesParJq(entree.path()), static_cast<int64_t>(lignes.size())) << entree.path();
    }
  }
  const auto nomDuJour = [](int64_t AInstant) {
    const TypeSystemTime jour = SystemTimeLocal(AInstant);
    return StringVersUtf8(Format(u"%.4d-%.2d-%.2d.log", jour.wYear, jour.wMonth, jour.wDay));
  };
  std::filesystem::path clientsMorts = journaux / "DetectionClientsMorts" / nomDuJour(GetHorodatageUtcMs());
  // The run may have begun the day before.
  if (!std::filesystem::exists(clientsMorts)) {
    clientsMorts = journaux / "DetectionClientsMorts" / nomDuJour(debut);
  }
  const std::vector<std::string> lignes = tests::LignesFichier(clientsMorts);
  ASSERT_FALSE(lignes.empty()) << clientsMorts;
  EXPECT_TRUE(lignes.front().ends_with(" : Trace activée")) << lignes.front();
}

// The program keeps its name in the process table, where the system's tools
// look for it; its main thread is the process's name.
TEST_F(ProgrammeCastellan, TheRunningControllerIsFoundByItsName) {
  const auto castellan = Lancer(FCastellan, {"-console"});
  AttendreDemarrage();
  AttendreJournalOperations("Redémarrage du contrôleur");
  const std::string pid = std::to_string(castellan->Identifiant());
  std::string nom;
  std::getline(std::ifstream("/proc/" + pid + "/comm"), nom);
  EXPECT_EQ(nom, "castellan");
  platform::TProcessusEnfant pgrep("/usr/bin/pgrep", {"pgrep", "-x", "castellan"}, true);
  std::vector<std::string> trouves;
  while (const std::optional<std::string> ligne = pgrep.LireLigne()) trouves.push_back(*ligne);
  EXPECT_EQ(pgrep.Attendre(), 0);
  EXPECT_NE(std::find(trouves.begin(), trouves.end(), pid), trouves.end()) << ::testing::PrintToString(trouves);
  ASSERT_EQ(kill(castellan->Identifiant(), SIGINT), 0);
  EXPECT_EQ(castellan->Attendre(), 0);
}

// The first start generates the installation's base-key certificate in the
// data root, mode 0600; the next start reads the same file and leaves it.
TEST_F(ProgrammeCastellan, TheFirstStartCreatesTheInstallationCertificateAndTheNextReusesIt) {
  std::filesystem::path chemin;
  std::string contenu;
  for (size_t demarrage = 1; demarrage <= 2; ++demarrage) {
    const auto castellan = Lancer(FCastellan, {"-console"});
    AttendreDemarrage();
    // This start's entry in the journal: one more restart than before.
    AttendreRedemarrages(demarrage);
    ASSERT_EQ(kill(castellan->Identifiant(), SIGINT), 0);
    EXPECT_EQ(castellan->Attendre(), 0);
    std::vector<std::filesystem::path> trouves;
    for (const auto& entree : std::filesystem::recursive_directory_iterator(FHome.Chemin()))
      if (entree.path().filename() == "CertificatChiffrementBases.pem") trouves.push_back(entree.path());
    ASSERT_EQ(trouves.size(), 1u) << demarrage;
    EXPECT_EQ(std::filesystem::status(trouves[0]).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::ostringstream lu;
    lu << std::ifstream(trouves[0]).rdbuf();
    EXPECT_NE(lu.str().find("-----BEGIN PRIVATE KEY-----"), std::string::npos);
    if (demarrage == 1) {
      chemin = trouves[0];
      contenu = lu.str();
    } else {
      EXPECT_EQ(trouves[0], chemin);
      EXPECT_EQ(lu.str(), contenu);
    }
  }
}

// As a new user runs it, "castellan -console" on a fresh data root registers
// the running controller in the machine-wide list of administrable servers:
// one SERVEUR naming the program's path, a well-formed file 0660 in a folder
// 02770 of the shared tree beside the data root (the group: the user's own,
// or the product's where the machine has it); Ctrl+C ends the run with 0.
TEST_F(ProgrammeCastellan, TheConsoleRunRegistersTheControllerInTheListOfAdministrableServers) {
  const auto castellan = Lancer(FCastellan, {"-console"});
  AttendreDemarrage();
  const std::filesystem::path partage = FHome.Chemin() / ".local" / "share-partage";
  std::filesystem::path liste;
  for (int i = 0; i < 3000 && liste.empty(); ++i) {
    std::error_code erreur;
    for (auto entree = std::filesystem::recursive_directory_iterator(partage, erreur);
         !erreur && entree != std::filesystem::recursive_directory_iterator(); entree.increment(erreur))
      if (entree->path().filename() == "ListeServeursAdministrables.xml") liste = entree->path();
    if (liste.empty()) std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(kill(castellan->Identifiant(), SIGINT), 0);
  EXPECT_EQ(castellan->Attendre(), 0);
  ASSERT_FALSE(liste.empty());
  const auto xmllint = [&](std::vector<std::string> AArguments) {
    AArguments.insert(AArguments.begin(), {"xmllint", "--nonet"});
    AArguments.push_back(liste.string());
    platform::TProcessusEnfant enfant("/usr/bin/xmllint", AArguments, true);
    std::string sortie;
    while (const std::optional<std::string> ligne = enfant.LireLigne()) sortie += *ligne;
    EXPECT_EQ(enfant.Attendre(), 0) << ::testing::PrintToString(AArguments);
    return sortie;
  };
  EXPECT_EQ(xmllint({"--noout"}), "");
  EXPECT_EQ(xmllint({"--xpath", "count(/ROOT/SERVEURS/SERVEUR)"}), "1");
  EXPECT_EQ(xmllint({"--xpath", "string(/ROOT/SERVEURS/SERVEUR/CHEMINCOMPLETEXE)"}),
            std::filesystem::canonical(FCastellan).string());
  const std::optional<uint32_t> groupeProduit = platform::GroupeProduit();
  const auto verifier = [&](const std::filesystem::path& AChemin, mode_t AMode) {
    struct stat etat {};
    ASSERT_EQ(::lstat(AChemin.c_str(), &etat), 0) << AChemin;
    EXPECT_EQ(etat.st_mode & 07777, AMode) << AChemin;
    EXPECT_TRUE(etat.st_gid == ::getegid() || (groupeProduit && etat.st_gid == *groupeProduit)) << AChemin;
  };
  verifier(liste, 0660);
  verifier(liste.parent_path(), 02770);
}

// A launch the program knows but cannot make ends in failure with its
// reason; the launch guard's message, outside the service manager, points
// to the help. (Command lines it does not know: ProgrammeCastellanLigneDeCommandeTest.)
TEST_F(ProgrammeCastellan, LesLancementsImpossiblesSortentEnEchec) {
  const std::vector<std::string> garde = {
      "Lancement impossible : Cette application doit fonctionner en tant que service Windows.\r",
      "Pour la piloter, utilisez l'application d'administration accessible depuis votre menu « Démarrer ».",
      "Liste des options : castellan --help"};
  struct TCas {
    std::vector<std::string> Arguments;
    std::vector<std::string> Lignes;
  };
  const TCas cas[] = {
      {{}, garde},
      {{"-donnees", (FHome.Chemin() / "donnees").string()}, garde},
      {{"INSTALLATION_HB"}, {"Lancement impossible : Paramètre incorrect"}},
  };
  for (const TCas& c : cas) {
    const auto castellan = Lancer(FCastellan, c.Arguments);
    std::vector<std::string> lignes;
    while (const std::optional<std::string> ligne = castellan->LireLigne()) lignes.push_back(*ligne);
    EXPECT_EQ(lignes, c.Lignes);
    EXPECT_EQ(castellan->Attendre(), kCodeSortieEchecInitialisation);
  }
  EXPECT_FALSE(DossierDonneesCree());
}

// The start-up checks of the cryptography run before the controller starts:
// pointed by its options file at a self-test certificate container that does
// not exist, the controller stops in its start with a failure status and the
// resource's error, before its first journal entry.
TEST_F(ProgrammeCastellan, UnConteneurDAutoTestIntrouvableArreteLeDemarrage) {
  const std::string absent = (FHome.Chemin() / "absent.p12").string();
  {
    // The controller's options file, where its start reads it.
    TSimulationRepertoireOptions repertoire(DossierInterneApplication(Utf8VersString(FCastellan)));
    TypeOptionsLibrairies options = kOptionsLibrairiesDefaut;
    options.certificatsressources.ConteneurCertificatAutoTest = Utf8VersString(absent);
    TOptionsWrapperRTTI<TypeOptionsLibrairies> ecrivain(options, kOptionsLibrairiesDefaut);
    ecrivain.Reinitialiser();
    ecrivain.EcrireFichier();
  }
  const auto castellan = Lancer(FCastellan, {"-console"});
  const std::optional<std::string> ligne = castellan->LireLigne();
  ASSERT_TRUE(ligne);
  EXPECT_NE(ligne->find("Ressource " + absent + " introuvable"), std::string::npos) << *ligne;
  EXPECT_NE(castellan->Attendre(), 0);
  EXPECT_TRUE(MessagesJournalOperations().empty());
}

// The TCP event trace of a run on a data root of the test's own: the file
// of the UTC day under "Journaux/EvenementsTCP", its header first, every
// line parsed by jq. With "TracesConnexionsTCP" "false" under "Journaux" in
// the settings file, the next start writes its activation line, then one
// deactivation line, and nothing more.
TEST_F(ProgrammeCastellan, TheTcpEventTraceFollowsTheChoiceOfTheSettingsFile) {
  const std::string racine = (FHome.Chemin() / "donnees").string();
  const auto lancerEtArreter = [&](size_t ADemarrage) {
    const int64_t debut = GetHorodatageUtcMs();
    const auto castellan = Lancer(FCastellan, {"-console", "-donnees", racine});
    // This start's entry in the operations journal.
    AttendreRedemarrages(ADemarrage);
    EXPECT_EQ(kill(castellan->Identifiant(), SIGINT), 0);
    EXPECT_EQ(castellan->Attendre(), 0);
    return debut;
  };
  const auto fichierDuJour = [](const std::filesystem::path& ADossier, int64_t ADebut) {
    const auto nom = [](int64_t AInstant) {
      const TypeSystemTime jour = HorodatageUtcMsEnSystemTime(AInstant);
      return StringVersUtf8(Format(u"%.4d-%.2d-%.2d.log", jour.wYear, jour.wMonth, jour.wDay));
    };
    // The run may have begun the UTC day before.
    std::filesystem::path fichier = ADossier / nom(GetHorodatageUtcMs());
    if (!std::filesystem::exists(fichier)) fichier = ADossier / nom(ADebut);
    return fichier;
  };

  const int64_t premier = lancerEtArreter(1);
  const std::filesystem::path journaux = CheminJournalOperations().parent_path().parent_path();
  ASSERT_EQ(journaux.filename(), "Journaux");
  EXPECT_EQ(journaux.string().rfind(racine, 0), 0u) << journaux;
  const std::filesystem::path trace = fichierDuJour(journaux / "EvenementsTCP", premier);
  std::vector<std::string> lignes = tests::LignesFichier(trace);
  ASSERT_GE(lignes.size(), 3u) << trace;
  EXPECT_EQ(tests::LignesLuesParJq(trace), static_cast<int64_t>(lignes.size()));
  EXPECT_TRUE(lignes.front().starts_with("{\"Event\":\"InitialisationTrace\",\"Format\":3,")) << lignes.front();
  EXPECT_NE(lignes[1].find("\"Event\":\"ActivationTrace\""), std::string::npos) << lignes[1];
  EXPECT_NE(lignes.back().find("\"Event\":\"DesactivationTrace\""), std::string::npos) << lignes.back();

  // The choice written where the controller keeps it, by the project's own
  // settings writer.
  const String parametres = Utf8VersString((journaux.parent_path() / "castellan.xcfg").string());
  {
    const String version =
        Creer<TPersistanceParametresApplicatif>(parametres, nullptr, u"1")->GetVersion().EnChaine(u".", 0);
    const IPtr<IPersistanceParametresApplicatif> persistance =
        Creer<TPersistanceParametresApplicatif>(parametres, nullptr, version);
    const TNoeudDOM noeud = persistance->AjouterNoeud(u"Journaux", 1, false);
    TXMLUtils::AjouterNoeudTexte(noeud, u"TracesConnexionsTCP", u"false");
    ASSERT_TRUE(persistance->EcrireFichier());
  }
  std::filesystem::remove(trace);
  const int64_t second = lancerEtArreter(2);
  const std::filesystem::path traceSuivante = fichierDuJour(journaux / "EvenementsTCP", second);
  lignes = tests::LignesFichier(traceSuivante);
  ASSERT_EQ(lignes.size(), 3u) << ::testing::PrintToString(lignes);
  EXPECT_EQ(tests::LignesLuesParJq(traceSuivante), 3);
  EXPECT_TRUE(lignes[0].starts_with("{\"Event\":\"InitialisationTrace\",\"Format\":3,")) << lignes[0];
  EXPECT_NE(lignes[1].find("\"Event\":\"ActivationTrace\""), std::string::npos) << lignes[1];
  EXPECT_NE(lignes[2].find("\"Event\":\"DesactivationTrace\""), std::string::npos) << lignes[2];
}

// With its TCP server switched on (the test hook file of a copy), the
// controller's trace follows the TCP connector's service: the activation of
// the communication layer is written between the trace's own activation and
// deactivation lines.
TEST_F(ProgrammeCastellan, TheTcpEventTraceFollowsTheTcpServer) {
  const test::TCopieCastellan copie;
  std::ofstream(copie.Dossier() / "castellan.TestServiceWindows")
      << "[ServeurTcp]\nActif=True\nAdresse=127.0.0.1\nPort=0\n";
  const std::filesystem::path racine = FHome.Chemin() / "donnees";
  const auto castellan = Lancer(copie.Chemin(), {"-console", "-donnees", racine.string()});
  const auto traces = [&] {
    std::vector<std::string> lignes;
    if (!std::filesystem::exists(racine)) return lignes;
    for (const auto& entree : std::filesystem::recursive_directory_iterator(racine))
      if (entree.is_regular_file() && entree.path().parent_path().filename() == "EvenementsTCP")
        for (std::string& ligne : tests::LignesFichier(entree.path())) lignes.push_back(std::move(ligne));
    return lignes;
  };
  const auto contient = [](const std::vector<std::string>& ALignes, const std::string& AEvenement) {
    return std::any_of(ALignes.begin(), ALignes.end(), [&](const std::string& ALigne) {
      return ALigne.find("\"Event\":\"" + AEvenement + "\"") != std::string::npos;
    });
  };
  for (int i = 0; i < 3000 && !contient(traces(), "ActivationComm"); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(kill(castellan->Identifiant(), SIGTERM), 0);
  EXPECT_EQ(castellan->Attendre(), 0);
  const std::vector<std::string> lignes = traces();
  ASSERT_GE(lignes.size(), 4u) << ::testing::PrintToString(lignes);
  EXPECT_TRUE(lignes.front().starts_with("{\"Event\":\"InitialisationTrace\",\"Format\":3,")) << lignes.front();
  EXPECT_TRUE(contient(lignes, "ActivationComm")) << ::testing::PrintToString(lignes);
  EXPECT_NE(lignes.back().find("\"Event\":\"DesactivationTrace\""), std::string::npos) << lignes.back();
  for (const auto& entree : std::filesystem::recursive_directory_iterator(racine)) {
    if (entree.is_regular_file() && entree.path().parent_path().filename() == "EvenementsTCP") {
      EXPECT_EQ(tests::LignesLuesParJq(entree.path()),
                static_cast<int64_t>(tests::LignesFichier(entree.path()).size()));
    }
  }
}

}  // namespace
}  // namespace ql::test_ProgrammeCastellan
