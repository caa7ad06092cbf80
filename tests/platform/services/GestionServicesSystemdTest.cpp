/*
 * Checks the service manager that turns a service definition into systemd unit files and drives
 * systemctl. The first tests compare generated text and state mappings directly, with golden files
 * or tables of cases. The scripted fixture then replaces systemctl with a shell script that logs
 * its arguments, so that tests can compare the exact calls and their order as well as the files
 * left in a temporary folder. The last tests use the real systemctl, first under a separate root
 * and then, when asked for, on the running system. Handles opened from a manager must be closed
 * again, which the fixture checks after each of its tests.
 */
#include "platform/services/GestionServicesSystemd.h"

#include <gtest/gtest.h>

#include <systemd/sd-daemon.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/Processus.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/CompteDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_GestionServicesSystemd {
namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string, which is how Appels reports that no call was noted.
std::string LireFichierTexte(const fs::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  std::stringstream texte;
  texte << flux.rdbuf();
  return texte.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so a
// script started afterwards reads the whole text.
void EcrireFichierTexte(const fs::path& AChemin, const std::string& ATexte) {
  std::ofstream(AChemin, std::ios::binary) << ATexte;
}

// A typical install: two dependencies, a delayed start, a named account.
TDefinitionService DefinitionEssai() {
  TDefinitionService definition;
  definition.Identifiant = "quorlane-essai";
  // A percent sign starts a specifier in a unit file, so this title exercises its escaping.
  definition.Titre = "Quorlane - Essai à 100%";
  definition.Description = "Service d'essai";
  // The golden service file depends on this exact line: a quoted executable, a quoted argument
  // holding a blank, and plain arguments around it.
  definition.LigneDeCommande = "\"/usr/bin/true\" --port 21200 \"a b\" -svc";
  definition.Dependances = {"systemd-journald", "network-online.target"};
  definition.Compte = "quorlane";
  definition.DebutDiffere = true;
  definition.RedemarrerSurEchec = true;
  return definition;
}

// systemd-analyze verify on the units of AFichiers: its exit status and what
// it said.
int VerifierUnites(const std::vector<std::string>& AFichiers, std::string& AMessage) {
  // The first entry is the program's own name, as in argv; the path to run is given separately
  // below.
  std::vector<std::string> arguments = {"systemd-analyze", "verify"};
  arguments.insert(arguments.end(), AFichiers.begin(), AFichiers.end());
  TProcessusEnfant enfant("/usr/bin/systemd-analyze", arguments, true);
  // With its input closed, the child cannot sit waiting for something to read.
  enfant.FermerEntree();
  while (std::optional<std::string> ligne = enfant.LireLigne()) AMessage += *ligne + "\n";
  // The output is read to its end before this wait, so the child cannot block on a full pipe.
  // Lines are appended to AMessage, and a caller that reuses the string must clear it first.
  return enfant.Attendre();
}

// The two golden files are compared byte for byte, so a change in the order of keys or in blank
// lines fails here too.
TEST(GestionServicesSystemd, GoldenUnitFilesOfATypicalInstall) {
  const fs::path fixtures = DossierFixtures() / "servicesnt";
  const TDefinitionService definition = DefinitionEssai();
  EXPECT_EQ(TGestionnaireServicesSystemd::TexteUniteService(definition),
            LireFichierTexte(fixtures / "quorlane-essai.service"));
  EXPECT_EQ(TGestionnaireServicesSystemd::TexteUniteMinuterie(definition),
            LireFichierTexte(fixtures / "quorlane-essai.timer"));

  // Without delayed start the service is wanted by the multi-user target;
  // without an account it runs as the product's own user, never root.
  TDefinitionService simple = definition;
  simple.DebutDiffere = false;
  simple.Compte.clear();
  simple.Dependances.clear();
  const std::string texte = TGestionnaireServicesSystemd::TexteUniteService(simple);
  // The newlines on both sides make this match a whole line and not part of a longer value.
  EXPECT_NE(texte.find("\nUser=castellan\n"), std::string::npos);
  EXPECT_NE(texte.find("\n[Install]\nWantedBy=multi-user.target\n"), std::string::npos);
  // With no dependencies the key must be left out altogether, not written with an empty value.
  EXPECT_EQ(texte.find("Requires="), std::string::npos);
}

TEST(GestionServicesSystemd, SystemdAcceptsTheGoldenUnits) {
  if (!fs::exists("/usr/bin/systemd-analyze")) GTEST_SKIP() << "systemd-analyze is not installed";
  const TDossierTemporaireTest dossier;
  std::string message;
  const std::string temoin = (dossier.Chemin() / "ql-temoin.service").string();
  // A minimal unit is verified first. If even this one fails, the machine is at fault and not the
  // golden units, so the test is skipped.
  EcrireFichierTexte(temoin, "[Service]\nExecStart=/bin/true\n");
  if (VerifierUnites({temoin}, message) != 0) GTEST_SKIP() << "systemd-analyze cannot run here: " << message;

  const fs::path fixtures = DossierFixtures() / "servicesnt";
  std::vector<std::string> unites;
  for (const char* nom : {"quorlane-essai.service", "quorlane-essai.timer"}) {
    // Both units go into the same folder and are verified together, so that the timer finds the
    // service it starts.
    fs::copy_file(fixtures / nom, dossier.Chemin() / nom);
    unites.push_back((dossier.Chemin() / nom).string());
  }
  // VerifierUnites appends, so whatever the trial run said must go before the empty message is
  // expected.
  message.clear();
  EXPECT_EQ(VerifierUnites(unites, message), 0) << message;
  // The tool can print warnings and still exit with 0, hence the second check on its output.
  EXPECT_EQ(message, "");
}

// Each case spoils one field of a valid definition and expects the matching code. Bad identifiers,
// dependencies and accounts give ERROR_INVALID_NAME; bad titles, descriptions and command lines
// give ERROR_INVALID_PARAMETER. A newline is refused because it would start a directive of its
// own: the account "root\nUser=x" would add a second User= line. A final backslash is refused
// because it would join the next line to the value.
TEST(GestionServicesSystemd, RefusesWhatAUnitFileCannotHold) {
  struct TCas {
    const char* Nom;
    // A plain function pointer is enough because the lambdas of the table capture nothing.
    void (*Modifier)(TDefinitionService&);
    int32_t Code;
  };
  const TCas cas[] = {
      {"chemin", [](TDefinitionService& d) { d.Identifiant = "../etc/x"; }, ERROR_INVALID_NAME},
      {"vide", [](TDefinitionService& d) { d.Identifiant.clear(); }, ERROR_INVALID_NAME},
      {"espace", [](TDefinitionService& d) { d.Identifiant = "a b"; }, ERROR_INVALID_NAME},
      {"dependance", [](TDefinitionService& d) { d.Dependances = {"a;b"}; }, ERROR_INVALID_NAME},
      {"compte", [](TDefinitionService& d) { d.Compte = "root\nUser=x"; }, ERROR_INVALID_NAME},
      {"titre-sur-deux-lignes", [](TDefinitionService& d) { d.Titre = "a\nExecStartPre=/bin/x"; },
       ERROR_INVALID_PARAMETER},
      {"description-continuee", [](TDefinitionService& d) { d.Description = "a\\"; }, ERROR_INVALID_PARAMETER},
      {"executable-relatif", [](TDefinitionService& d) { d.LigneDeCommande = "castellan -svc"; },
       ERROR_INVALID_PARAMETER},
      {"guillemet-ouvert", [](TDefinitionService& d) { d.LigneDeCommande = "\"/opt/x -svc"; },
       ERROR_INVALID_PARAMETER},
  };
  for (const TCas& c : cas) {
    // A fresh definition for each case keeps one change from hiding the next.
    TDefinitionService definition = DefinitionEssai();
    c.Modifier(definition);
    try {
      TGestionnaireServicesSystemd::TexteUniteService(definition);
      ADD_FAILURE() << c.Nom << ": nothing raised";
    } catch (const ErreurPlateforme& erreur) {
      // The error names CreateService even though only the text is generated here, so callers see
      // the same operation wherever the refusal arises.
      EXPECT_EQ(erreur.Operation(), "CreateService") << c.Nom;
      EXPECT_EQ(erreur.Code(), c.Code) << c.Nom;
    }
  }
}

TEST(GestionServicesSystemd, StatesAndStartTypes) {
  // "failed" counts as stopped, like "inactive": both give 1. A state that is empty or not
  // recognised, such as "maintenance", gives 0 instead of an error.
  const std::pair<const char*, uint32_t> etats[] = {
      {"inactive", 1}, {"failed", 1}, {"activating", 2}, {"deactivating", 3}, {"active", 4}, {"reloading", 5},
      {"", 0},         {"maintenance", 0}};
  for (const auto& [texte, etat] : etats) EXPECT_EQ(TGestionnaireServicesSystemd::EtatDepuisActiveState(texte), etat);
  // "masked" reads like "disabled", and "static" like "indirect". An empty or bad state has a
  // value of its own, 5, so it cannot be taken for a real start type.
  const std::pair<const char*, uint32_t> modes[] = {{"enabled", 2}, {"disabled", 4}, {"masked", 4}, {"static", 3},
                                                    {"indirect", 3}, {"", 5},       {"bad", 5}};
  for (const auto& [texte, mode] : modes) EXPECT_EQ(TGestionnaireServicesSystemd::ModeDepuisUnitFileState(texte), mode);
}

// Compared word for word with the logged call, so the order of the properties matters. The final
// blank lets a test append the unit's name directly.
constexpr char kAppelShow[] =
    "--no-ask-password show --property=LoadState,ActiveState,SubState,UnitFileState,ExecMainStatus -- ";

// The systemd backend over a units folder of its own and a systemctl that
// notes its calls and answers "show" with the file "show" of the folder,
// "start" with the refusal of the file "refus" and "daemon-reload" with that
// of the file "refus-rechargement" when there is one.
class GestionServicesSystemdScripte : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(Unites());
    // The script logs its arguments before it looks at them, so refused calls are noted as well.
    // The patterns for show and start need a blank on both sides, which works because options come
    // before the verb and a unit name after it. Calls such as enable, disable and stop match no
    // pattern and simply succeed.
    EcrireFichierTexte(Script(), "#!/bin/sh\nD='" + FDossier.Chemin().string() +
                                     "'\necho \"$*\" >> \"$D/appels\"\ncase \"$*\" in\n"
                                     "  *' show '*) cat \"$D/show\" ;;\n"
                                     "  *' start '*) if [ -f \"$D/refus\" ]; then cat \"$D/refus\" >&2; exit 1; fi ;;\n"
                                     "  *daemon-reload*) if [ -f \"$D/refus-rechargement\" ]; then\n"
                                     "    cat \"$D/refus-rechargement\" >&2; exit 1; fi ;;\n"
                                     "esac\nexit 0\n");
    // The file is written without execute permission, and the manager has to run it.
    fs::permissions(Script(), fs::perms::owner_all);
    // This one answer serves two purposes: LoadState=not-found lets a creation go ahead, and
    // UnitFileState=enabled makes a later reading of the configuration find an automatic start.
    Show("LoadState=not-found\nActiveState=inactive\nSubState=dead\nUnitFileState=enabled\nExecMainStatus=0\n");
    // The last field is the root. Left empty, it adds no --root= option to the calls.
    FGestion = std::make_unique<TGestionnaireServicesSystemd>(TEnvironnementSystemd{Unites().string(), Script(), false, {}});
  }
  std::string Script() const { return (FDossier.Chemin() / "systemctl").string(); }
  // The presence of the file is the switch: from here on each daemon-reload of the script prints
  // AMessage on its error output and exits with 1.
  void RefuserRechargement(const std::string& AMessage) {
    EcrireFichierTexte(FDossier.Chemin() / "refus-rechargement", AMessage);
  }
  // A test that forgets to close a handle fails here, even if its own checks passed.
  void TearDown() override { EXPECT_EQ(FGestion->NombreHandlesOuverts(), 0u); }

  fs::path Unites() const { return FDossier.Chemin() / "unites"; }
  void Show(const std::string& ATexte) { EcrireFichierTexte(FDossier.Chemin() / "show", ATexte); }
  // Reads the log and removes it, so each check covers the calls made since the previous one. No
  // call at all gives an empty string.
  std::string Appels() {
    const std::string appels = LireFichierTexte(FDossier.Chemin() / "appels");
    fs::remove(FDossier.Chemin() / "appels");
    return appels;
  }

  // Declared before FGestion and therefore destroyed after it, so the folder is there for as long
  // as the manager is.
  TDossierTemporaireTest FDossier;
  std::unique_ptr<TGestionnaireServicesSystemd> FGestion;
};

TEST_F(GestionServicesSystemdScripte, CreatesReadsAndDeletesAUnit) {
  TDefinitionService definition = DefinitionEssai();
  definition.DebutDiffere = false;
  definition.Titre = "Quorlane - 100% sûr";
  // The percent sign, the dollar sign and the backslash all have a meaning in a unit's command
  // line. They must be escaped on writing and come back unchanged on reading.
  definition.LigneDeCommande = "\"/opt/q r/castellan\" --nom \"a b\" 100% $HOME back\\slash -svc";
  const THandleService gestionnaire = FGestion->OuvrirGestionnaire(TAccesServices::Total);
  const THandleService service = FGestion->CreerService(gestionnaire, definition);
  // The creation first asks whether the unit is known, and reloads before enabling so that systemd
  // has read the new file.
  EXPECT_EQ(Appels(), std::string(kAppelShow) + "quorlane-essai.service\n--no-ask-password daemon-reload\n"
                     "--no-ask-password enable -- quorlane-essai.service\n");
  const fs::path unite = Unites() / "quorlane-essai.service";
  EXPECT_EQ(fs::status(unite).permissions(), fs::perms(0644));
  EXPECT_FALSE(fs::exists(Unites() / "quorlane-essai.timer"));

  TConfigurationService configuration = FGestion->LireConfiguration(service);
  EXPECT_EQ(configuration.Titre, definition.Titre);
  EXPECT_EQ(configuration.Description, "Service d'essai");
  EXPECT_EQ(configuration.LigneDeCommande, definition.LigneDeCommande);
  // The mode comes from the UnitFileState=enabled of the scripted answer, as the script itself
  // enables nothing.
  EXPECT_EQ(configuration.ModeDemarrage, SERVICE_AUTO_START);

  FGestion->ChangerDescription(service, "Autre description");
  EXPECT_EQ(FGestion->LireConfiguration(service).Description, "Autre description");
  // Changing the description rewrites part of the unit, and the title must survive it.
  EXPECT_EQ(FGestion->LireConfiguration(service).Titre, definition.Titre);

  try {
    // The script still answers not-found, so it is the unit file in the folder that makes this
    // second creation fail.
    FGestion->CreerService(gestionnaire, definition);
    ADD_FAILURE() << "created twice";
  } catch (const ErreurPlateforme& erreur) {
    EXPECT_EQ(erreur.Code(), ERROR_SERVICE_EXISTS);
  }
  // Throws away the calls noted since the creation, so that the next check sees those of the
  // deletion alone.
  Appels();
  FGestion->SupprimerService(service);
  // The unit is disabled without a reload of its own, and a single reload at the end makes systemd
  // forget it.
  EXPECT_EQ(Appels(),
            "--no-ask-password disable --no-reload -- quorlane-essai.service\n--no-ask-password daemon-reload\n");
  EXPECT_FALSE(fs::exists(unite));
  FGestion->FermerHandle(service);
  // Gone from the folder and unknown to systemd: no such service.
  Show("LoadState=not-found\nActiveState=inactive\nSubState=dead\n");
  EXPECT_THROW(FGestion->OuvrirService(gestionnaire, "quorlane-essai", TAccesServices::Lecture), ErreurPlateforme);
  FGestion->FermerHandle(gestionnaire);
}

TEST_F(GestionServicesSystemdScripte, ADelayedStartEnablesItsTimer) {
  const THandleService gestionnaire = FGestion->OuvrirGestionnaire(TAccesServices::Total);
  const THandleService service = FGestion->CreerService(gestionnaire, DefinitionEssai());
  // The timer is enabled in place of the service: if both were, the service would start at boot
  // without its delay.
  EXPECT_EQ(Appels(), std::string(kAppelShow) + "quorlane-essai.service\n--no-ask-password daemon-reload\n"
                     "--no-ask-password enable -- quorlane-essai.timer\n");
  EXPECT_TRUE(fs::exists(Unites() / "quorlane-essai.timer"));
  EXPECT_EQ(FGestion->LireConfiguration(service).ModeDemarrage, SERVICE_AUTO_START);
  // For a delayed service the start mode is read from the timer, so that is the unit show is asked
  // about.
  EXPECT_EQ(Appels(), std::string(kAppelShow) + "quorlane-essai.timer\n");
  FGestion->SupprimerService(service);
  // The timer is disabled and stopped before the service is touched, so it cannot start a service
  // that is being removed. One reload at the end covers both units.
  EXPECT_EQ(Appels(),
            "--no-ask-password disable --no-reload -- quorlane-essai.timer\n"
            "--no-ask-password stop --no-block -- quorlane-essai.timer\n"
            "--no-ask-password disable --no-reload -- quorlane-essai.service\n"
            "--no-ask-password daemon-reload\n");
  EXPECT_FALSE(fs::exists(Unites() / "quorlane-essai.timer"));
  FGestion->FermerHandle(service);
  FGestion->FermerHandle(gestionnaire);
}

TEST_F(GestionServicesSystemdScripte, StatusCheckpointAndRefusals) {
  const THandleService gestionnaire = FGestion->OuvrirGestionnaire(TAccesServices::Total);
  const THandleService service = FGestion->CreerService(gestionnaire, DefinitionEssai());
  // No "refus" file exists yet, so the script lets this start through.
  FGestion->Demarrer(service);
  Show("ActiveState=activating\nSubState=start-pre\nExecMainStatus=0\n");
  TStatutService statut = FGestion->LireStatut(service);
  EXPECT_EQ(statut.Etat, SERVICE_START_PENDING);
  // The checkpoint counts changes seen between readings. The first reading gives 0 and an
  // identical one stays at 0; start-pre turning into start gives 1, and the failure below gives 2.
  EXPECT_EQ(statut.PointControle, 0u);
  EXPECT_EQ(statut.IndicationAttente, 0u);
  EXPECT_EQ(FGestion->LireStatut(service).PointControle, 0u);
  Show("ActiveState=activating\nSubState=start\nExecMainStatus=0\n");
  EXPECT_EQ(FGestion->LireStatut(service).PointControle, 1u);
  Show("ActiveState=failed\nSubState=failed\nExecMainStatus=3\n");
  statut = FGestion->LireStatut(service);
  EXPECT_EQ(statut.Etat, SERVICE_STOPPED);
  EXPECT_EQ(statut.CodeSortieSpecifique, 3u);
  EXPECT_EQ(statut.PointControle, 2u);
  // A status of the service-specific codes' table is read back as its code.
  Show("ActiveState=failed\nSubState=failed\nExecMainStatus=100\n");
  // 100 comes back as 1000, whereas 3, read above, came back unchanged.
  EXPECT_EQ(FGestion->LireStatut(service).CodeSortieSpecifique, 1000u);

  // The script exits with 1 in each case, so the wording of the message alone decides the code.
  const std::pair<const char*, int32_t> refus[] = {
      {"Failed to start quorlane-essai.service: Access denied\n", ERROR_ACCESS_DENIED},
      {"Failed to start quorlane-essai.service: Interactive authentication required.\n", ERROR_ACCESS_DENIED},
      {"Failed to start quorlane-essai.service: Unit quorlane-essai.service not found.\n",
       ERROR_SERVICE_DOES_NOT_EXIST},
  };
  for (const auto& [message, code] : refus) {
    // Overwrites the previous message, so each start meets the refusal of its own case.
    EcrireFichierTexte(FDossier.Chemin() / "refus", message);
    try {
      FGestion->Demarrer(service);
      ADD_FAILURE() << message;
    } catch (const ErreurPlateforme& erreur) {
      EXPECT_EQ(erreur.Operation(), "StartService");
      EXPECT_EQ(erreur.Code(), code) << message;
    }
  }
  // A handle opened for reading does not start anything.
  const THandleService lecture = FGestion->OuvrirService(gestionnaire, "quorlane-essai", TAccesServices::Lecture);
  EXPECT_THROW(FGestion->Demarrer(lecture), ErreurPlateforme);
  // TearDown expects no open handle, and that includes the one opened for reading.
  for (const THandleService handle : {lecture, service, gestionnaire}) FGestion->FermerHandle(handle);
}

TEST_F(GestionServicesSystemdScripte, WhereSystemdRunsAFailedReloadFailsTheCreationAndLeavesNothing) {
  // Set before the creation, so the failure comes once the unit files are written and before
  // anything is enabled.
  RefuserRechargement("Failed to reload daemon: Access denied\n");
  const THandleService gestionnaire = FGestion->OuvrirGestionnaire(TAccesServices::Total);
  try {
    FGestion->CreerService(gestionnaire, DefinitionEssai());
    ADD_FAILURE() << "created";
  } catch (const ErreurPlateforme& erreur) {
    EXPECT_EQ(erreur.Operation(), "CreateService");
    EXPECT_EQ(erreur.Code(), ERROR_ACCESS_DENIED);
  }
  // Neither the service nor its timer may stay behind, or a later creation would find the service
  // already there.
  EXPECT_TRUE(fs::is_empty(Unites()));
  // No enable is logged. The second reload belongs to the undoing of the creation; it is refused
  // as well, and the caller still gets the error of the creation.
  EXPECT_EQ(Appels(), std::string(kAppelShow) + "quorlane-essai.service\n--no-ask-password daemon-reload\n"
                     "--no-ask-password daemon-reload\n");
  FGestion->FermerHandle(gestionnaire);
}

// Under a root that systemd does not run, as on a machine where systemd is
// not process 1: the units are written, enabled and removed, and each change
// says that systemd takes it in when it starts.
TEST_F(GestionServicesSystemdScripte, WithoutARunningSystemdTheUnitsAreWrittenAndTheFailedReloadIsReported) {
  const std::string racine = FDossier.Chemin().string();
  // Replaces the fixture's manager before any handle is opened, so TearDown counts the handles of
  // this one.
  FGestion = std::make_unique<TGestionnaireServicesSystemd>(
      TEnvironnementSystemd{Unites().string(), Script(), false, racine});
  EXPECT_FALSE(FGestion->SystemdActif());
  RefuserRechargement("Verb 'daemon-reload' cannot be used with --root= or --image=.\n");
  // With a root set, each logged call must carry it, right after --no-ask-password.
  const std::string avecRacine = "--no-ask-password --root=" + racine + " ";
  const THandleService gestionnaire = FGestion->OuvrirGestionnaire(TAccesServices::Total);
  TPriseEnCompteService priseEnCompte;
  const THandleService service = FGestion->CreerService(gestionnaire, DefinitionEssai(), &priseEnCompte);
  const fs::path unite = Unites() / "quorlane-essai.service";
  const fs::path minuterie = Unites() / "quorlane-essai.timer";
  EXPECT_EQ(priseEnCompte.Emplacement, unite.string());
  EXPECT_EQ(priseEnCompte.EmplacementMinuterie, minuterie.string());
  // The refused reload does not fail the creation here; it is reported through this flag instead.
  EXPECT_TRUE(priseEnCompte.Differee);
  // A scripted systemctl makes no account: how they stand is not known.
  EXPECT_EQ(priseEnCompte.Compte, "quorlane");
  EXPECT_EQ(priseEnCompte.EtatCompte, TEtatCompteService::Inconnu);
  EXPECT_EQ(priseEnCompte.EtatGroupe, TEtatCompteService::Inconnu);
  EXPECT_TRUE(fs::exists(unite));
  EXPECT_TRUE(fs::exists(Unites() / "quorlane-essai.timer"));
  // There is no show call before the creation, unlike with a running systemd, and the units are
  // enabled although the reload was refused.
  EXPECT_EQ(Appels(), avecRacine + "daemon-reload\n" + avecRacine + "enable -- quorlane-essai.timer\n");

  // Nothing runs, nothing starts, and systemctl is not asked.
  EXPECT_EQ(FGestion->LireStatut(service).Etat, SERVICE_STOPPED);
  const TConfigurationService configuration = FGestion->LireConfiguration(service);
  EXPECT_EQ(configuration.Titre, DefinitionEssai().Titre);
  // The title is read from the unit file. The script's show answer still says enabled, but it is
  // not consulted, so the mode is reported as unreadable and not guessed.
  EXPECT_EQ(configuration.ModeDemarrage, kModeDemarrageIllisible);
  const std::vector<TEntreeService> services = FGestion->Enumerer(gestionnaire);
  // The service and its timer are two files but count as one service.
  ASSERT_EQ(services.size(), 1u);
  EXPECT_EQ(services[0].Etat, SERVICE_STOPPED);
  // Starting and stopping must each fail with ERROR_NOT_SUPPORTED under their own operation name,
  // so both run through the same checks.
  for (const auto& [nom, agir] : {std::pair<const char*, std::function<void()>>{"StartService", [&] {
                                    FGestion->Demarrer(service);
                                  }},
                                  {"ControlService", [&] { FGestion->Arreter(service); }}}) {
    try {
      agir();
      ADD_FAILURE() << nom;
    } catch (const ErreurPlateforme& erreur) {
      EXPECT_EQ(erreur.Operation(), nom);
      EXPECT_EQ(erreur.Code(), ERROR_NOT_SUPPORTED);
    }
  }
  // The log was removed by the last Appels, so its absence shows that the status, the
  // configuration, the enumeration and the two refused actions all did without systemctl.
  EXPECT_FALSE(fs::exists(FDossier.Chemin() / "appels"));

  // Removed without stopping the timer that cannot run.
  FGestion->SupprimerService(service, &priseEnCompte);
  // The locations are still reported after the deletion, though the files they name are gone.
  EXPECT_EQ(priseEnCompte.Emplacement, unite.string());
  EXPECT_EQ(priseEnCompte.EmplacementMinuterie, minuterie.string());
  EXPECT_TRUE(priseEnCompte.Differee);
  EXPECT_TRUE(fs::is_empty(Unites()));
  EXPECT_EQ(Appels(), avecRacine + "disable --no-reload -- quorlane-essai.timer\n" + avecRacine +
                          "disable --no-reload -- quorlane-essai.service\n" + avecRacine + "daemon-reload\n");
  FGestion->FermerHandle(service);
  EXPECT_THROW(FGestion->OuvrirService(gestionnaire, "quorlane-essai", TAccesServices::Lecture), ErreurPlateforme);
  FGestion->FermerHandle(gestionnaire);
}

// The executable of the command line (quoted, with a blank) checked for the
// unit's account: one not made yet passes no closed folder, root passes all.
// The closed folder lies where such an account could reach it.
TEST_F(GestionServicesSystemdScripte, TheUnitsAccountMustBeAbleToRunItsExecutable) {
  const std::optional<fs::path> base = test::TemporaireDesComptes({{test::kCompteEtrangerDeTest, {}}});
  if (!base) GTEST_SKIP() << test::kSansTemporaireDesComptes;
  const TDossierTemporaireTest ferme(*base);
  const fs::path dossier = ferme.Chemin() / "q r";
  fs::create_directory(dossier);
  // The inner folder and the program are open to everyone, which leaves the outer folder, closed
  // below, as the one obstacle.
  fs::permissions(dossier, fs::perms(0755));
  const fs::path programme = dossier / "castellan";
  EcrireFichierTexte(programme, "#!/bin/sh\n");
  fs::permissions(programme, fs::perms(0755));
  fs::permissions(ferme.Chemin(), fs::perms(0700));
  TDefinitionService definition = DefinitionEssai();
  definition.Compte = "ql-compte-absent-4190";
  // The path holds a blank, so the check must honour the quotes: cut at the blank, it would look
  // at a path that does not exist.
  definition.LigneDeCommande = "\"" + programme.string() + "\" --port 21200 -svc";
  // The refusal names the closed folder and not the program, which tells the user what to open.
  EXPECT_EQ(FGestion->RefusExecutionService(definition),
            (TRefusExecution{TCauseRefusExecution::DossierInaccessible, ferme.Chemin().string()}));
  definition.Compte = "root";
  EXPECT_EQ(FGestion->RefusExecutionService(definition), std::nullopt);
  definition.Compte = "ql-compte-absent-4190";
  // The same missing account passes with a program in open folders, so the refusal above came from
  // the folder and not from the account.
  definition.LigneDeCommande = "\"/usr/bin/true\" -svc";
  EXPECT_EQ(FGestion->RefusExecutionService(definition), std::nullopt);
  // Checking the executable must not call systemctl at all.
  EXPECT_FALSE(fs::exists(FDossier.Chemin() / "appels"));
}

// The process's setting: the root that QL_RACINE_SYSTEMD names, with the real
// systemctl, which enables and disables units there without a running
// systemd; a relative root is refused.
TEST(GestionServicesSystemd, TheRootOfTheEnvironmentTakesTheUnitsWithTheRealSystemctl) {
  // Both conditions are needed: root for the real systemctl to write units and make groups under
  // the root, and an executable systemctl to call.
  if (::geteuid() != 0 || ::access("/usr/bin/systemctl", X_OK) != 0) {
    GTEST_SKIP() << "needs root and systemctl";
  }
  {
    // The block limits this setting to the refusal below; the valid root is set after it.
    const TVariableEnvironnementTemporaire relative(kVariableRacineSystemd, "racine-relative");
    TGestionnaireServicesSystemd gestion;
    // Building the manager with a relative root raises nothing; the refusal comes when the manager
    // is opened.
    try {
      gestion.OuvrirGestionnaire(TAccesServices::Total);
      ADD_FAILURE() << "opened";
    } catch (const ErreurPlateforme& erreur) {
      EXPECT_EQ(erreur.Operation(), "OpenSCManager");
      EXPECT_EQ(erreur.Code(), ERROR_INVALID_PARAMETER);
    }
  }
  const TDossierTemporaireTest racine;
  const fs::path unites = racine.Chemin() / "etc" / "systemd" / "system";
  fs::create_directories(unites);
  // Set before the manager is built and declared ahead of it, so the setting is in place for the
  // manager's whole life.
  const TVariableEnvironnementTemporaire variable(kVariableRacineSystemd, racine.Chemin().c_str());
  TGestionnaireServicesSystemd gestion;
  EXPECT_FALSE(gestion.SystemdActif());
  TDefinitionService definition = DefinitionEssai();
  // Without a delay there is no timer, so the service itself is enabled and its link appears under
  // multi-user.target.wants.
  definition.DebutDiffere = false;
  definition.Dependances.clear();
  const THandleService gestionnaire = gestion.OuvrirGestionnaire(TAccesServices::Total);
  TPriseEnCompteService priseEnCompte;
  const THandleService service = gestion.CreerService(gestionnaire, definition, &priseEnCompte);
  EXPECT_EQ(priseEnCompte.Emplacement, (unites / "quorlane-essai.service").string());
  EXPECT_EQ(priseEnCompte.EmplacementMinuterie, "");
  // The real systemctl does not reload a daemon for another root either, so the change is reported
  // as deferred.
  EXPECT_TRUE(priseEnCompte.Differee);
  // systemd-sysusers made the product's group under the root; an account the
  // definition names is never made.
  EXPECT_EQ(priseEnCompte.EtatGroupe, TEtatCompteService::Cree);
  EXPECT_EQ(priseEnCompte.Compte, "quorlane");
  EXPECT_EQ(priseEnCompte.EtatCompte, TEtatCompteService::Absent);
  // This link is the work of the real systemctl, following the WantedBy line of the unit.
  EXPECT_TRUE(fs::is_symlink(unites / "multi-user.target.wants" / "quorlane-essai.service"));
  if (fs::exists("/usr/bin/systemd-analyze")) {
    std::string message;
    EXPECT_EQ(VerifierUnites({priseEnCompte.Emplacement}, message), 0) << message;
  }
  gestion.SupprimerService(service, &priseEnCompte);
  EXPECT_TRUE(priseEnCompte.Differee);
  // The deletion must take away both the unit and the link that enabled it.
  EXPECT_FALSE(fs::exists(unites / "quorlane-essai.service"));
  EXPECT_FALSE(fs::exists(unites / "multi-user.target.wants" / "quorlane-essai.service"));
  gestion.FermerHandle(service);
  gestion.FermerHandle(gestionnaire);
}

// The service of the integration test: tells systemd it is ready, then waits
// to be stopped.
TEST(GestionServicesSystemd, DISABLED_RoleServiceDeTest) {
  // The first argument, 0, leaves the notification socket in the environment. The wait that
  // follows bounds the life of the service: if nobody stops it, it ends by itself after two
  // minutes.
  sd_notify(0, "READY=1");
  std::this_thread::sleep_for(std::chrono::minutes(2));
}

// Opt-in, as root on a machine run by systemd, never in CI:
// QL_TEST_SERVICES_SYSTEMD=1. Installs, starts, stops and removes a tiny
// service (this program in the role above) through the real systemd.
TEST(GestionServicesSystemd, IntegrationWithTheRealSystemd) {
  const char* active = std::getenv("QL_TEST_SERVICES_SYSTEMD");
  // sd_booted gives 0 when systemd is not running the machine and a negative value on error, so
  // both lead to the skip.
  if (!active || std::string(active) != "1" || ::geteuid() != 0 || sd_booted() <= 0) {
    GTEST_SKIP() << "set QL_TEST_SERVICES_SYSTEMD=1 and run as root on a machine run by systemd";
  }
  TGestionnaireServicesSystemd gestion;
  TDefinitionService definition;
  definition.Identifiant = "ql-essai-integration";
  definition.Titre = "Quorlane - Essai d'intégration";
  // The service is this test program started again with a filter for the single role test. That
  // test is disabled so that ordinary runs pass it by, hence the flag that also runs disabled
  // tests.
  definition.LigneDeCommande = "\"" + CheminExecutable() +
                               "\" --gtest_filter=GestionServicesSystemd.DISABLED_RoleServiceDeTest "
                               "--gtest_also_run_disabled_tests -svc";
  definition.Compte = "root";
  // Polls up to 300 times with a pause of 100 ms, about 30 seconds in all, and returns false if
  // the state is not reached. The caller turns that into a failed check.
  const auto attendreEtat = [&](THandleService AService, uint32_t AEtat) {
    for (int essai = 0; essai < 300; ++essai) {
      if (gestion.LireStatut(AService).Etat == AEtat) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  };
  const THandleService gestionnaire = gestion.OuvrirGestionnaire(TAccesServices::Total);
  // Whatever fails below, the machine keeps no test service.
  struct TNettoyage {
    // The action runs when the test is left, whether at its end or through an exception. It uses
    // the manager, the definition and the handle by reference, so this object must be declared
    // after them in order to be destroyed first.
    std::function<void()> Action;
    ~TNettoyage() { Action(); }
  } nettoyage{[&] {
    try {
      // After a successful run the service is already gone, so this call raises an error that is
      // deliberately swallowed: an exception leaving the destructor would end the program.
      const THandleService reste = gestion.OuvrirService(gestionnaire, definition.Identifiant, TAccesServices::Total);
      gestion.Arreter(reste);
      gestion.SupprimerService(reste);
      gestion.FermerHandle(reste);
    } catch (const ErreurPlateforme&) {
    }
    // The manager's handle is closed here and not at the end of the test, because the cleanup
    // above still needs it.
    gestion.FermerHandle(gestionnaire);
  }};
  const THandleService service = gestion.CreerService(gestionnaire, definition);
  EXPECT_EQ(gestion.LireConfiguration(service).ModeDemarrage, SERVICE_AUTO_START);
  gestion.Demarrer(service);
  EXPECT_TRUE(attendreEtat(service, SERVICE_RUNNING));
  gestion.Arreter(service);
  // The service is deleted only after this wait, so the real systemd is given time to stop it
  // first.
  EXPECT_TRUE(attendreEtat(service, SERVICE_STOPPED));
  gestion.SupprimerService(service);
  gestion.FermerHandle(service);
  // Opening must fail now that the unit is gone, even though the cleanup has not run yet.
  EXPECT_THROW(gestion.OuvrirService(gestionnaire, definition.Identifiant, TAccesServices::Lecture), ErreurPlateforme);
}

}  // namespace
}  // namespace ql::platform::test_GestionServicesSystemd
