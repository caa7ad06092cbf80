// The service manager over systemd: a service is a unit file
// "<identifier>.service" in the units folder, driven by systemctl (run
// directly, never through a shell, never asking for a password).
//
// Before creating, an installer asks whether the unit's account can run its
// executable (platform/systeme/ComptesSysteme.h: the account as it is, or as
// systemd-sysusers will make it).
//
// Creating makes the product's group and, for a unit that runs as the
// product's own account, that account (a system account without login whose
// home is the state folder) when they are missing, writes the unit
// (Description= the display name, X-Description=
// the description, ExecStart= the command line quoted for systemd,
// Type=notify, dependencies as Requires= and After=, User= the account or the
// product's own service user, LimitNOFILE= room for the TCP server's
// clients), has systemd reload its configuration and enables the unit; a
// delayed start is a companion "<identifier>.timer" (OnBootSec=2min) enabled
// instead of the service. The creation tells where both files are and whether
// the account and the group were made or were there before (the machine's
// user database, or the root's files). The restart after a failure is
// Restart=on-failure, RestartSec=60s, at most 3 starts in 1800 s. Deleting
// disables the unit, removes its files (and tells which) and has systemd
// reload: a running service goes on until it stops.
//
// Where systemd does not run the machine (it is not process 1, or the units
// go under another root), the unit files are still written, enabled and
// removed: the reload fails, and the creation or deletion answers that systemd
// takes the change in when it starts. Meanwhile a service is stopped, its
// start type cannot be read, and starting or stopping it is refused
// (ERROR_NOT_SUPPORTED). Where systemd runs, a failed reload fails the
// creation, which leaves nothing behind.
//
// Status: ActiveState inactive or failed → stopped, activating → start
// pending, deactivating → stop pending, active → running, reloading →
// continue pending; ExecMainStatus is the service's own exit code; no wait
// hint; the checkpoint counts the changes of SubState seen. Start type from
// UnitFileState (of the timer for a delayed start): enabled → automatic,
// disabled or masked → disabled, static or indirect → on demand.
//
// Refusals (not root, polkit) raise ERROR_ACCESS_DENIED.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/services/GestionServicesSysteme.h"

namespace ql::platform {

// The variable of the environment that puts the product's units under
// another root, which systemd does not run (systemctl --root=): an absolute
// path. Tests install there, never in the machine's own folder.
inline constexpr const char* kVariableRacineSystemd = "QL_RACINE_SYSTEMD";

// The open-file limit of the service: the TCP server keeps one descriptor per
// client (10,000 and more at once), besides its files, pipes and listeners.
inline constexpr int kLimiteFichiersOuvertsService = 65536;

struct TEnvironnementSystemd {
  std::string DossierUnites = "/etc/systemd/system";
  std::string Systemctl = "/usr/bin/systemctl";
  // Whether opening the manager checks that systemctl is there and, for
  // every change, that the caller is root; without it systemd counts as
  // running unless Racine is set.
  bool VerifierSysteme = true;
  // Not empty: the root the units belong to, given to every systemctl call
  // (--root=); systemd does not run it.
  std::string Racine;
  // The tool that makes the service's group and account when they are
  // missing; used only with VerifierSysteme (a scripted systemctl never
  // changes the machine's accounts).
  std::string Sysusers = "/usr/bin/systemd-sysusers";

  // The machine's, or the root that kVariableRacineSystemd names (its units
  // in "<root>/etc/systemd/system").
  static TEnvironnementSystemd DuProcessus();
};

class TGestionnaireServicesSystemd : public TGestionnaireServicesSysteme {
 public:
  explicit TGestionnaireServicesSystemd(TEnvironnementSystemd AEnvironnement = TEnvironnementSystemd::DuProcessus());

  // Whether systemd runs the units of this manager, so that it can reload,
  // start and stop them.
  bool SystemdActif() const;

  // The unit files of ADefinition. Raise ErreurPlateforme("CreateService")
  // with ERROR_INVALID_NAME for an identifier, dependency or account systemd
  // cannot hold, ERROR_INVALID_PARAMETER for a text holding a control
  // character or ending with a backslash, or a command line whose executable
  // is not an absolute path or whose quotes are not closed.
  static std::string TexteUniteService(const TDefinitionService& ADefinition);
  static std::string TexteUniteMinuterie(const TDefinitionService& ADefinition);

  // The Windows state of an ActiveState; 0 for an unknown one.
  static uint32_t EtatDepuisActiveState(const std::string& AActiveState);
  // The Windows start type of an UnitFileState.
  static uint32_t ModeDepuisUnitFileState(const std::string& AUnitFileState);

 protected:
  QL_OPERATIONS_SERVICES_NOMMEES

 private:
  using TProprietes = std::map<std::string, std::string>;

  std::string CheminUnite(const std::string& AIdentifiant, const char* ASuffixe) const;
  // Runs systemctl with AArguments; a failure raises AOperation with the code
  // its message stands for.
  std::string Systemctl(const char* AOperation, const std::vector<std::string>& AArguments);
  // Runs AProgramme (AArguments[0] its name), its answer bounded; a failure
  // raises AOperation with the code its message stands for.
  static std::string Executer(const std::string& AProgramme, const char* AOperation,
                              const std::vector<std::string>& AArguments);
  // Makes the product's group, and its account when ADefinition runs as it,
  // where they are missing: a unit whose user does not exist cannot start.
  // Tells APriseEnCompte the account and whether each was made or there.
  void CreerCompteService(const TDefinitionService& ADefinition, TPriseEnCompteService& APriseEnCompte);
  TProprietes Proprietes(const char* AOperation, const std::string& AUnite);
  // systemctl daemon-reload: whether the change of AOperation was taken in
  // at once. A failure raises where systemd runs; elsewhere it answers false.
  bool Recharger(const char* AOperation);
  void VerifierRoot(const char* AOperation) const;
  // Refuses AOperation, which needs a running systemd, where none runs.
  void VerifierSystemdActif(const char* AOperation) const;

  TEnvironnementSystemd FEnvironnement;
  struct TSuiviSousEtat {
    std::string SousEtat;
    uint32_t PointControle = 0;
  };
  std::mutex FVerrouSuivi;
  std::map<std::string, TSuiviSousEtat> FSuivi;
};

}  // namespace ql::platform
