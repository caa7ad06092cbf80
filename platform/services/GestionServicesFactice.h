// A scripted service manager for tests: services held in memory, whose
// statuses, transitions and refusals the test decides.
//
// Without a script a start makes the service running and a stop makes it
// stopped at once. A creation makes the service's account and the product's
// group the first time (an account the definition names is never made: it is
// there when AjouterCompte said so, else missing), and a delayed start's timer
// is registered beside the service. Every executable can be run unless the
// test says otherwise. A script gives the statuses that the next status queries
// answer, one per query, the last one staying. Deleting a running service
// keeps it (running, still listed) until a stop, as the system does.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/services/GestionServicesSysteme.h"

namespace ql::platform {

class TGestionnaireServicesFactice : public TGestionnaireServicesSysteme {
 public:
  // Registers a service as if created, in state AEtat.
  void AjouterService(const TDefinitionService& ADefinition, uint32_t AEtat = SERVICE_STOPPED);
  // The statuses of the next status queries of AIdentifiant.
  void ProgrammerStatuts(const std::string& AIdentifiant, std::vector<TStatutService> AStatuts);
  // From now on the operation named AOperation ("OpenSCManager",
  // "StartService"...) fails with ACode; 0 lifts the refusal.
  void Refuser(const std::string& AOperation, int32_t ACode);
  // From now on creations and deletions answer that the manager, not
  // running, takes them in at its next start (ADifferee), or at once.
  void DiffererPriseEnCompte(bool ADifferee);
  // From now on RefusExecutionService answers ARefus for every definition
  // (nothing: every executable can be run).
  void RefuserExecution(std::optional<TRefusExecution> ARefus);
  // The account ANom exists from now on.
  void AjouterCompte(const std::string& ANom);
  // Where a creation says AIdentifiant is registered, and its delayed start.
  static std::string Emplacement(const std::string& AIdentifiant) { return "services-factices/" + AIdentifiant; }
  static std::string EmplacementMinuterie(const std::string& AIdentifiant) {
    return Emplacement(AIdentifiant) + ".timer";
  }

  // What was registered for AIdentifiant (empty when unknown).
  TDefinitionService Definition(const std::string& AIdentifiant) const;
  bool EstMarquePourSuppression(const std::string& AIdentifiant) const;
  // The operations asked, in order ("StartService <identifier>"...).
  std::vector<std::string> Journal() const;

 protected:
  QL_OPERATIONS_SERVICES_NOMMEES

 private:
  struct TServiceFactice {
    TDefinitionService Definition;
    TStatutService Statut;
    std::vector<TStatutService> Script;
    bool MarquePourSuppression = false;
  };
  // Raises the refusal of AOperation, if any, and notes the operation.
  void Operation(const char* AOperation, const std::string& AIdentifiant);
  TServiceFactice& Service(const char* AOperation, const std::string& AIdentifiant);

  mutable std::mutex FVerrouFactice;
  std::vector<std::string> FOrdre;  // identifiers in creation order
  std::map<std::string, TServiceFactice> FServices;
  std::map<std::string, int32_t> FRefus;
  std::vector<std::string> FJournal;
  bool FPriseEnCompteDifferee = false;
  std::optional<TRefusExecution> FRefusExecution;
  std::set<std::string> FComptes;
  bool FGroupeProduit = false;
};

}  // namespace ql::platform
