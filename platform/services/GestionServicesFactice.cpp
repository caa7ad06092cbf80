/*
 * Simulates a service manager in memory, with statuses, refusals and accounts that the caller
 * sets. Apart from the execution check, an operation takes the one mutex, then goes through
 * Operation, which journals it and may throw the programmed refusal; those that need an existing
 * service then fetch it through Service. FOrdre and FServices hold the same identifiers, so an
 * insertion or a removal touches both. Deleting a service that is not stopped only marks it, and
 * the status query that finds it stopped removes it.
 */
#include "platform/services/GestionServicesFactice.h"

#include <algorithm>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

void TGestionnaireServicesFactice::AjouterService(const TDefinitionService& ADefinition, uint32_t AEtat) {
  const std::lock_guard verrou(FVerrouFactice);
  // The search must come before operator[], which inserts the identifier. A service registered
  // twice keeps its first place in FOrdre and its script.
  if (FServices.find(ADefinition.Identifiant) == FServices.end()) FOrdre.push_back(ADefinition.Identifiant);
  TServiceFactice& service = FServices[ADefinition.Identifiant];
  service.Definition = ADefinition;
  service.Statut.Etat = AEtat;
}

void TGestionnaireServicesFactice::ProgrammerStatuts(const std::string& AIdentifiant,
                                                      std::vector<TStatutService> AStatuts) {
  const std::lock_guard verrou(FVerrouFactice);
  // at() throws std::out_of_range for a service that was never registered. An empty list brings
  // back the immediate starts and stops.
  FServices.at(AIdentifiant).Script = std::move(AStatuts);
}

void TGestionnaireServicesFactice::Refuser(const std::string& AOperation, int32_t ACode) {
  const std::lock_guard verrou(FVerrouFactice);
  if (ACode == 0) {
    // The entry is erased, not set to 0, because Operation throws for whatever entry it finds
    // without looking at its code.
    FRefus.erase(AOperation);
  } else {
    FRefus[AOperation] = ACode;
  }
}

void TGestionnaireServicesFactice::DiffererPriseEnCompte(bool ADifferee) {
  const std::lock_guard verrou(FVerrouFactice);
  FPriseEnCompteDifferee = ADifferee;
}

void TGestionnaireServicesFactice::RefuserExecution(std::optional<TRefusExecution> ARefus) {
  const std::lock_guard verrou(FVerrouFactice);
  FRefusExecution = std::move(ARefus);
}

void TGestionnaireServicesFactice::AjouterCompte(const std::string& ANom) {
  const std::lock_guard verrou(FVerrouFactice);
  FComptes.insert(ANom);
}

TDefinitionService TGestionnaireServicesFactice::Definition(const std::string& AIdentifiant) const {
  const std::lock_guard verrou(FVerrouFactice);
  const auto trouve = FServices.find(AIdentifiant);
  return trouve == FServices.end() ? TDefinitionService{} : trouve->second.Definition;
}

bool TGestionnaireServicesFactice::EstMarquePourSuppression(const std::string& AIdentifiant) const {
  const std::lock_guard verrou(FVerrouFactice);
  const auto trouve = FServices.find(AIdentifiant);
  return trouve != FServices.end() && trouve->second.MarquePourSuppression;
}

std::vector<std::string> TGestionnaireServicesFactice::Journal() const {
  const std::lock_guard verrou(FVerrouFactice);
  return FJournal;
}

// The caller must already hold FVerrouFactice, a std::mutex that one thread may not lock twice.
// The entry is written before the refusal is looked up, so a refused call is journaled too:
// starting web leaves "StartService web" even when it throws.
void TGestionnaireServicesFactice::Operation(const char* AOperation, const std::string& AIdentifiant) {
  FJournal.push_back(AIdentifiant.empty() ? std::string(AOperation) : std::string(AOperation) + " " + AIdentifiant);
  const auto refus = FRefus.find(AOperation);
  if (refus != FRefus.end()) throw ErreurPlateforme(AOperation, refus->second);
}

// Runs under the caller's lock, like Operation. The reference points into FServices and must not
// be used once the entry is erased.
TGestionnaireServicesFactice::TServiceFactice& TGestionnaireServicesFactice::Service(const char* AOperation,
                                                                                      const std::string& AIdentifiant) {
  const auto trouve = FServices.find(AIdentifiant);
  if (trouve == FServices.end()) throw ErreurPlateforme(AOperation, ERROR_SERVICE_DOES_NOT_EXIST);
  return trouve->second;
}

void TGestionnaireServicesFactice::VerifierGestionnaire(TAccesServices) {
  const std::lock_guard verrou(FVerrouFactice);
  Operation("OpenSCManager", {});
}

bool TGestionnaireServicesFactice::ServiceExiste(const std::string& AIdentifiant) {
  const std::lock_guard verrou(FVerrouFactice);
  Operation("OpenService", AIdentifiant);
  return FServices.find(AIdentifiant) != FServices.end();
}

TPriseEnCompteService TGestionnaireServicesFactice::CreerServiceNomme(const TDefinitionService& ADefinition) {
  TPriseEnCompteService priseEnCompte;
  priseEnCompte.Emplacement = Emplacement(ADefinition.Identifiant);
  if (ADefinition.DebutDiffere) priseEnCompte.EmplacementMinuterie = EmplacementMinuterie(ADefinition.Identifiant);
  priseEnCompte.Compte = CompteDuService(ADefinition);
  {
    // This block must end before AjouterService, which locks the same mutex. Operation comes first
    // in it, so a refused creation leaves the group, the accounts and the services as they were.
    const std::lock_guard verrou(FVerrouFactice);
    Operation("CreateService", ADefinition.Identifiant);
    priseEnCompte.Differee = FPriseEnCompteDifferee;
    priseEnCompte.EtatGroupe = FGroupeProduit ? TEtatCompteService::Existant : TEtatCompteService::Cree;
    FGroupeProduit = true;
    // An account made by one creation goes into FComptes, so a second creation with it answers
    // Existant. An account that the definition names but FComptes lacks is Absent, and is not
    // added.
    if (FComptes.count(priseEnCompte.Compte) != 0) {
      priseEnCompte.EtatCompte = TEtatCompteService::Existant;
    } else if (ADefinition.Compte.empty()) {
      priseEnCompte.EtatCompte = TEtatCompteService::Cree;
      FComptes.insert(priseEnCompte.Compte);
    } else {
      priseEnCompte.EtatCompte = TEtatCompteService::Absent;
    }
  }
  AjouterService(ADefinition, SERVICE_STOPPED);
  return priseEnCompte;
}

std::optional<TRefusExecution> TGestionnaireServicesFactice::RefusExecutionDefinition(const TDefinitionService&) {
  const std::lock_guard verrou(FVerrouFactice);
  return FRefusExecution;
}

TPriseEnCompteService TGestionnaireServicesFactice::SupprimerServiceNomme(const std::string& AIdentifiant) {
  const std::lock_guard verrou(FVerrouFactice);
  Operation("DeleteService", AIdentifiant);
  TServiceFactice& service = Service("DeleteService", AIdentifiant);
  if (service.MarquePourSuppression) throw ErreurPlateforme("DeleteService", ERROR_SERVICE_MARKED_FOR_DELETE);
  TPriseEnCompteService priseEnCompte;
  priseEnCompte.Emplacement = Emplacement(AIdentifiant);
  if (service.Definition.DebutDiffere) priseEnCompte.EmplacementMinuterie = EmplacementMinuterie(AIdentifiant);
  priseEnCompte.Differee = FPriseEnCompteDifferee;
  // A stopped service goes at once, from both containers. Any other state leaves it in place with
  // its mark, which makes a second deletion or a start fail with ERROR_SERVICE_MARKED_FOR_DELETE.
  if (service.Statut.Etat == SERVICE_STOPPED) {
    FServices.erase(AIdentifiant);
    FOrdre.erase(std::find(FOrdre.begin(), FOrdre.end(), AIdentifiant));
  } else {
    service.MarquePourSuppression = true;
  }
  return priseEnCompte;
}

TConfigurationService TGestionnaireServicesFactice::LireConfigurationNommee(const std::string& AIdentifiant) {
  const std::lock_guard verrou(FVerrouFactice);
  Operation("QueryServiceConfig", AIdentifiant);
  const TServiceFactice& service = Service("QueryServiceConfig", AIdentifiant);
  return {SERVICE_AUTO_START, service.Definition.LigneDeCommande, service.Definition.Titre,
          service.Definition.Description};
}

TStatutService TGestionnaireServicesFactice::LireStatutNomme(const std::string& AIdentifiant) {
  const std::lock_guard verrou(FVerrouFactice);
  Operation("QueryServiceStatus", AIdentifiant);
  TServiceFactice& service = Service("QueryServiceStatus", AIdentifiant);
  if (!service.Script.empty()) {
    // With the script {START_PENDING, RUNNING} three queries answer START_PENDING, RUNNING,
    // RUNNING. The last status is never erased, so reading does not empty a script, and starts and
    // stops go on leaving the status to it.
    service.Statut = service.Script.front();
    if (service.Script.size() > 1) service.Script.erase(service.Script.begin());
  }
  // Copied because the erase below destroys the service it comes from.
  const TStatutService statut = service.Statut;
  // A service marked for deletion goes once it has stopped.
  if (service.MarquePourSuppression && statut.Etat == SERVICE_STOPPED) {
    FServices.erase(AIdentifiant);
    FOrdre.erase(std::find(FOrdre.begin(), FOrdre.end(), AIdentifiant));
  }
  return statut;
}

std::vector<TEntreeService> TGestionnaireServicesFactice::EnumererServices() {
  const std::lock_guard verrou(FVerrouFactice);
  Operation("EnumServicesStatus", {});
  std::vector<TEntreeService> entrees;
  // FServices is sorted by identifier, so FOrdre gives the creation order. The state listed is the
  // one last set or queried: listing does not advance a script.
  for (const std::string& identifiant : FOrdre) {
    const TServiceFactice& service = FServices.at(identifiant);
    entrees.push_back({identifiant, service.Definition.Titre, service.Statut.Etat});
  }
  return entrees;
}

void TGestionnaireServicesFactice::DemarrerNomme(const std::string& AIdentifiant) {
  const std::lock_guard verrou(FVerrouFactice);
  Operation("StartService", AIdentifiant);
  TServiceFactice& service = Service("StartService", AIdentifiant);
  if (service.MarquePourSuppression) throw ErreurPlateforme("StartService", ERROR_SERVICE_MARKED_FOR_DELETE);
  if (service.Script.empty()) service.Statut = {SERVICE_RUNNING, 0, 0, 0};
}

void TGestionnaireServicesFactice::ArreterNomme(const std::string& AIdentifiant) {
  const std::lock_guard verrou(FVerrouFactice);
  Operation("ControlService", AIdentifiant);
  TServiceFactice& service = Service("ControlService", AIdentifiant);
  // A marked service may still be stopped, though not started; it stays listed until
  // LireStatutNomme sees it stopped.
  if (service.Script.empty()) service.Statut = {SERVICE_STOPPED, 0, 0, 0};
}

void TGestionnaireServicesFactice::ChangerDescriptionNommee(const std::string& AIdentifiant,
                                                            const std::string& ADescription) {
  const std::lock_guard verrou(FVerrouFactice);
  Operation("ChangeServiceConfig2", AIdentifiant);
  Service("ChangeServiceConfig2", AIdentifiant).Definition.Description = ADescription;
}

}  // namespace ql::platform
