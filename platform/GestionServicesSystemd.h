// The service manager over systemd: a service is a unit file
// "<identifier>.service" in the units folder, driven by systemctl (run
// directly, never through a shell, never asking for a password).
//
// Creating writes the unit (Description= the display name, X-Description=
// the description, ExecStart= the command line quoted for systemd,
// Type=notify, dependencies as Requires= and After=, User= the account or the
// product's own service user) and enables it; a delayed start is a companion
// "<identifier>.timer" (OnBootSec=2min) enabled instead of the service. The
// restart after a failure is Restart=on-failure, RestartSec=60s, at most 3
// starts in 1800 s. Deleting disables the unit and removes its files: a
// running service goes on until it stops.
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

#include "platform/GestionServicesSysteme.h"

namespace ql::platform {

struct TEnvironnementSystemd {
  std::string DossierUnites = "/etc/systemd/system";
  std::string Systemctl = "/usr/bin/systemctl";
  // Whether opening the manager checks that systemd runs the machine and,
  // for every operation, that the caller is root.
  bool VerifierSysteme = true;
};

class TGestionnaireServicesSystemd : public TGestionnaireServicesSysteme {
 public:
  explicit TGestionnaireServicesSystemd(TEnvironnementSystemd AEnvironnement = {});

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
  void VerifierGestionnaire(TAccesServices AAcces) override;
  bool ServiceExiste(const std::string& AIdentifiant) override;
  void CreerServiceNomme(const TDefinitionService& ADefinition) override;
  void SupprimerServiceNomme(const std::string& AIdentifiant) override;
  TConfigurationService LireConfigurationNommee(const std::string& AIdentifiant) override;
  TStatutService LireStatutNomme(const std::string& AIdentifiant) override;
  std::vector<TEntreeService> EnumererServices() override;
  void DemarrerNomme(const std::string& AIdentifiant) override;
  void ArreterNomme(const std::string& AIdentifiant) override;
  void ChangerDescriptionNommee(const std::string& AIdentifiant, const std::string& ADescription) override;

 private:
  using TProprietes = std::map<std::string, std::string>;

  std::string CheminUnite(const std::string& AIdentifiant, const char* ASuffixe) const;
  // Runs systemctl with AArguments; a failure raises AOperation with the code
  // its message stands for.
  std::string Systemctl(const char* AOperation, const std::vector<std::string>& AArguments);
  TProprietes Proprietes(const char* AOperation, const std::string& AUnite);
  void VerifierRoot(const char* AOperation) const;

  TEnvironnementSystemd FEnvironnement;
  struct TSuiviSousEtat {
    std::string SousEtat;
    uint32_t PointControle = 0;
  };
  std::mutex FVerrouSuivi;
  std::map<std::string, TSuiviSousEtat> FSuivi;
};

}  // namespace ql::platform
