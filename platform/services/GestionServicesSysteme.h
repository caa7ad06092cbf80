// The system's service manager, in the shape of the Windows service control
// manager the logic above expects: handles on the manager and on services,
// creation, deletion, configuration and status queries, enumeration, start
// and stop. Two implementations: systemd (platform/services/GestionServicesSystemd.h)
// and a scripted one for tests (platform/services/GestionServicesFactice.h). States
// and start types are the Windows numbers; failures raise ErreurPlateforme
// with the Windows operation's name ("OpenSCManager", "OpenService",
// "CreateService", "DeleteService", "StartService", "ControlService",
// "QueryServiceStatus"...) and a code of platform/base/ErreurPlateforme.h.
// Tests install units under a root of their own (QL_RACINE_SYSTEMD), never in
// the machine's /etc/systemd.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/systeme/ComptesSysteme.h"

namespace ql::platform {

// Windows service states.
enum : uint32_t {
  SERVICE_STOPPED = 1,
  SERVICE_START_PENDING = 2,
  SERVICE_STOP_PENDING = 3,
  SERVICE_RUNNING = 4,
  SERVICE_CONTINUE_PENDING = 5,
  SERVICE_PAUSE_PENDING = 6,
  SERVICE_PAUSED = 7,
};

// Windows start types; 5 stands for a configuration that cannot be read.
enum : uint32_t {
  SERVICE_BOOT_START = 0,
  SERVICE_SYSTEM_START = 1,
  SERVICE_AUTO_START = 2,
  SERVICE_DEMAND_START = 3,
  SERVICE_DISABLED = 4,
  kModeDemarrageIllisible = 5,
};

// What a handle allows: reading only, or every operation.
enum class TAccesServices : uint8_t { Lecture, Total };

// A handle on the manager or on one service; 0 is no handle.
using THandleService = uint64_t;

// What creating a service registers.
struct TDefinitionService {
  std::string Identifiant;  // the unit's name, without ".service"
  std::string Titre;        // the display name
  std::string Description;
  // The command line: the executable and its arguments, separated by
  // blanks; double quotes group a word holding blanks.
  std::string LigneDeCommande;
  std::vector<std::string> Dependances;  // service names
  // The account the service runs as; empty: the product's own service user
  // (never root).
  std::string Compte;
  bool DebutDiffere = false;         // automatic start, delayed after boot
  bool RedemarrerSurEchec = false;   // restart after a failure
};

// The account a service of ADefinition runs as: its own, else the product's
// service user.
std::string CompteDuService(const TDefinitionService& ADefinition);
// The executable of its command line (its first word); empty when it has none.
std::string ExecutableDuService(const TDefinitionService& ADefinition);

// What a service's configuration query answers.
struct TConfigurationService {
  uint32_t ModeDemarrage = kModeDemarrageIllisible;
  std::string LigneDeCommande;  // as in TDefinitionService
  std::string Titre;
  std::string Description;
};

// Whether a creation found the account or the group a service runs as, or
// made it.
enum class TEtatCompteService : uint8_t {
  Inconnu,   // the manager does not tell
  Cree,      // made by this creation
  Existant,  // there already
  Absent,    // missing, and not the manager's to make (an account of the orders)
};

// What a creation or a deletion tells besides its success.
struct TPriseEnCompteService {
  // Where the service is registered (systemd: its unit file); empty where
  // the manager keeps no file.
  std::string Emplacement;
  // Where its delayed start is registered (systemd: the timer's unit file),
  // written or removed with it; empty when it has none.
  std::string EmplacementMinuterie;
  // A creation's account (the one the service runs as) and the product's
  // group, as the creation found them.
  std::string Compte;
  TEtatCompteService EtatCompte = TEtatCompteService::Inconnu;
  TEtatCompteService EtatGroupe = TEtatCompteService::Inconnu;
  // True when the manager does not run now (systemd not running the machine)
  // and so could not take the change in: the change stands on disk, and the
  // manager reads it when it starts.
  bool Differee = false;
};

// What a status query answers.
struct TStatutService {
  uint32_t Etat = 0;
  uint32_t CodeSortieSpecifique = 0;  // the service's own exit code
  uint32_t PointControle = 0;          // grows while a pending state progresses
  uint32_t IndicationAttente = 0;      // ms; 0 when the service gives none
};

// One entry of an enumeration.
struct TEntreeService {
  std::string Identifiant;
  std::string Titre;
  uint32_t Etat = 0;
};

// The name of the account that a service registered without one runs as.
inline constexpr const char* kCompteServiceProduit = "castellan";
// What systemd makes for every unit written here: the state folder
// /var/lib/castellan (0700, the service's data root) and the runtime folder
// /run/castellan (3770, the product's group "castellan", sticky).
inline constexpr const char* kDossierEtatServiceProduit = "castellan";
inline constexpr const char* kDossierDonneesServiceProduit = "/var/lib/castellan";
inline constexpr const char* kDossierExecutionServiceProduit = "castellan";
inline constexpr const char* kGroupeServiceProduit = "castellan";
// The machine-wide folder beside the data root ("<data root>-partage") where
// what other local accounts read lives (the list of administrable servers):
// the service's account cannot create it in /var/lib, so each start has it
// made (2770, the service's account and the product's group) before the
// program runs.
inline constexpr const char* kDossierPartageServiceProduit = "/var/lib/castellan-partage";

// The handle table is shared by the implementations: a handle names a service
// (or the manager) and stays valid, even after its service is deleted, until
// it is closed. Thread-safe.
class TGestionnaireServicesSysteme {
 public:
  virtual ~TGestionnaireServicesSysteme() = default;

  // Raises "OpenSCManager" when the manager cannot be reached or AAcces is
  // refused.
  THandleService OuvrirGestionnaire(TAccesServices AAcces);
  // Raises "OpenService" (ERROR_SERVICE_DOES_NOT_EXIST for an unknown one).
  THandleService OuvrirService(THandleService AGestionnaire, const std::string& AIdentifiant, TAccesServices AAcces);
  // Raises "CreateService" (ERROR_SERVICE_EXISTS, ERROR_INVALID_NAME for a
  // name the system cannot hold...). Gives a handle on the new service;
  // APriseEnCompte, when given, receives where it is registered and whether
  // the manager took it in.
  THandleService CreerService(THandleService AGestionnaire, const TDefinitionService& ADefinition,
                              TPriseEnCompteService* APriseEnCompte = nullptr);
  // Closing 0 or an unknown handle does nothing.
  void FermerHandle(THandleService AHandle) noexcept;
  // How many handles are open (tests check that every one is closed).
  size_t NombreHandlesOuverts() const;

  // Why the account ADefinition runs as could not run its executable (the
  // first word of its command line) once started: a folder of its path it
  // cannot search, a file it cannot execute, a file system mounted noexec;
  // nothing when it can. CreerService does not check it: an installer asks
  // first, before it writes anything.
  [[nodiscard]] std::optional<TRefusExecution> RefusExecutionService(const TDefinitionService& ADefinition);

  // "DeleteService": the service is unregistered; when it runs it goes on
  // running until it stops. APriseEnCompte as for CreerService.
  void SupprimerService(THandleService AService, TPriseEnCompteService* APriseEnCompte = nullptr);
  // "QueryServiceConfig".
  TConfigurationService LireConfiguration(THandleService AService);
  // "QueryServiceStatus".
  TStatutService LireStatut(THandleService AService);
  // "EnumServicesStatus": the services the manager knows, in its order.
  std::vector<TEntreeService> Enumerer(THandleService AGestionnaire);
  // "StartService": asks the start and returns without waiting for it.
  void Demarrer(THandleService AService);
  // "ControlService": asks the stop and returns without waiting for it.
  void Arreter(THandleService AService);
  // "ChangeServiceConfig2": replaces the description.
  void ChangerDescription(THandleService AService, const std::string& ADescription);

 protected:
  // The implementations work on names; the handle table is checked first.
  // An implementation declares its overrides of them all with
  // QL_OPERATIONS_SERVICES_NOMMEES.
  virtual void VerifierGestionnaire(TAccesServices AAcces) = 0;
  virtual bool ServiceExiste(const std::string& AIdentifiant) = 0;
  virtual TPriseEnCompteService CreerServiceNomme(const TDefinitionService& ADefinition) = 0;
  [[nodiscard]] virtual std::optional<TRefusExecution> RefusExecutionDefinition(
      const TDefinitionService& ADefinition) = 0;
  virtual TPriseEnCompteService SupprimerServiceNomme(const std::string& AIdentifiant) = 0;
  virtual TConfigurationService LireConfigurationNommee(const std::string& AIdentifiant) = 0;
  virtual TStatutService LireStatutNomme(const std::string& AIdentifiant) = 0;
  virtual std::vector<TEntreeService> EnumererServices() = 0;
  virtual void DemarrerNomme(const std::string& AIdentifiant) = 0;
  virtual void ArreterNomme(const std::string& AIdentifiant) = 0;
  virtual void ChangerDescriptionNommee(const std::string& AIdentifiant, const std::string& ADescription) = 0;

 private:
  struct THandleOuvert {
    std::string Identifiant;  // empty for the manager
    TAccesServices Acces;
  };
  THandleOuvert Handle(THandleService AHandle, const char* AOperation, bool AGestionnaire) const;
  THandleService NouveauHandle(std::string AIdentifiant, TAccesServices AAcces);
  THandleOuvert HandleService(THandleService AHandle, const char* AOperation, bool AEcriture) const;

  mutable std::mutex FVerrou;
  std::map<THandleService, THandleOuvert> FHandles;
  THandleService FDernierHandle = 0;
};

// The overrides of the operations by name, declared in an implementation's
// class (protected), the same for every implementation.
#define QL_OPERATIONS_SERVICES_NOMMEES                                                                     \
  void VerifierGestionnaire(TAccesServices AAcces) override;                                              \
  bool ServiceExiste(const std::string& AIdentifiant) override;                                           \
  TPriseEnCompteService CreerServiceNomme(const TDefinitionService& ADefinition) override;                \
  [[nodiscard]] std::optional<TRefusExecution> RefusExecutionDefinition(                                  \
      const TDefinitionService& ADefinition) override;                                                    \
  TPriseEnCompteService SupprimerServiceNomme(const std::string& AIdentifiant) override;                  \
  TConfigurationService LireConfigurationNommee(const std::string& AIdentifiant) override;                \
  TStatutService LireStatutNomme(const std::string& AIdentifiant) override;                               \
  std::vector<TEntreeService> EnumererServices() override;                                                \
  void DemarrerNomme(const std::string& AIdentifiant) override;                                           \
  void ArreterNomme(const std::string& AIdentifiant) override;                                            \
  void ChangerDescriptionNommee(const std::string& AIdentifiant, const std::string& ADescription) override;

// The service manager the process uses: systemd unless replaced.
std::shared_ptr<TGestionnaireServicesSysteme> GestionnaireServicesSysteme();
// Replaces it (tests put a scripted one in place); returns the previous one.
// nullptr goes back to systemd.
std::shared_ptr<TGestionnaireServicesSysteme> RemplacerGestionnaireServicesSysteme(
    std::shared_ptr<TGestionnaireServicesSysteme> AGestionnaire);

// The words of a command line: blanks separate them, double quotes group
// blanks into a word and are removed. AFermee tells whether every quote was
// closed. With AEchappementsSystemd (an ExecStart= value), a backslash takes
// the next character as it stands, and "%%" and "$$" stand for "%" and "$".
std::vector<std::string> MotsLigneDeCommande(std::string_view ALigne, bool* AFermee = nullptr,
                                             bool AEchappementsSystemd = false);
// The words joined back: the first one (the executable) in double quotes, any
// other one in double quotes when it holds a blank or nothing.
std::string LigneDeCommandeDesMots(const std::vector<std::string>& AMots);

}  // namespace ql::platform
