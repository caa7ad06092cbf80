/*
 * Gives callers numbered handles on services and turns each call into an operation on a service's
 * identifier. A call first looks its handle up in a table shared under FVerrou, which checks the
 * handle's kind and access, then passes the identifier to the matching named operation of the
 * derived manager. A manager handle therefore comes first: services are opened, created and listed
 * through it, and the rest goes through the service handle obtained. The end of the code holds the
 * process-wide current manager, made on first use and replaceable, and the splitting and joining
 * of command lines.
 */
#include "platform/services/GestionServicesSysteme.h"

#include "platform/base/ErreurPlateforme.h"
#include "platform/services/GestionServicesSystemd.h"

namespace ql::platform {

std::string CompteDuService(const TDefinitionService& ADefinition) {
  return ADefinition.Compte.empty() ? kCompteServiceProduit : ADefinition.Compte;
}

// The first word once quotes are removed: "/opt/a b/x" -v gives /opt/a b/x. A blank line gives an
// empty string.
std::string ExecutableDuService(const TDefinitionService& ADefinition) {
  const std::vector<std::string> mots = MotsLigneDeCommande(ADefinition.LigneDeCommande);
  return mots.empty() ? std::string() : mots.front();
}

// An empty identifier marks a manager handle, any other a service handle. Numbers keep growing, so
// that of a closed handle is not handed to a later one.
THandleService TGestionnaireServicesSysteme::NouveauHandle(std::string AIdentifiant, TAccesServices AAcces) {
  const std::lock_guard verrou(FVerrou);
  const THandleService handle = ++FDernierHandle;
  FHandles.emplace(handle, THandleOuvert{std::move(AIdentifiant), AAcces});
  return handle;
}

// Returns a copy, so the lock is released before the operation runs and another thread may close
// the handle meanwhile.
TGestionnaireServicesSysteme::THandleOuvert TGestionnaireServicesSysteme::Handle(THandleService AHandle,
                                                                                 const char* AOperation,
                                                                                 bool AGestionnaire) const {
  const std::lock_guard verrou(FVerrou);
  const auto trouve = FHandles.find(AHandle);
  // A handle of the wrong kind gets the same error as an unknown one: a service handle cannot
  // serve as a manager, nor the reverse.
  if (trouve == FHandles.end() || trouve->second.Identifiant.empty() != AGestionnaire) {
    throw ErreurPlateforme(AOperation, ERROR_INVALID_HANDLE);
  }
  return trouve->second;
}

TGestionnaireServicesSysteme::THandleOuvert TGestionnaireServicesSysteme::HandleService(THandleService AHandle,
                                                                                        const char* AOperation,
                                                                                        bool AEcriture) const {
  THandleOuvert handle = Handle(AHandle, AOperation, false);
  if (AEcriture && handle.Acces != TAccesServices::Total) throw ErreurPlateforme(AOperation, ERROR_ACCESS_DENIED);
  return handle;
}

THandleService TGestionnaireServicesSysteme::OuvrirGestionnaire(TAccesServices AAcces) {
  // Comes before the handle is made: a refusal that throws leaves nothing in the table.
  VerifierGestionnaire(AAcces);
  return NouveauHandle({}, AAcces);
}

THandleService TGestionnaireServicesSysteme::OuvrirService(THandleService AGestionnaire,
                                                          const std::string& AIdentifiant, TAccesServices AAcces) {
  const THandleOuvert gestionnaire = Handle(AGestionnaire, "OpenService", true);
  // A service handle cannot have more access than the manager handle it comes from.
  if (AAcces == TAccesServices::Total && gestionnaire.Acces != TAccesServices::Total) {
    throw ErreurPlateforme("OpenService", ERROR_ACCESS_DENIED);
  }
  // An empty identifier must stop here, since NouveauHandle would otherwise record a manager
  // handle.
  if (AIdentifiant.empty() || !ServiceExiste(AIdentifiant)) {
    throw ErreurPlateforme("OpenService", ERROR_SERVICE_DOES_NOT_EXIST);
  }
  return NouveauHandle(AIdentifiant, AAcces);
}

THandleService TGestionnaireServicesSysteme::CreerService(THandleService AGestionnaire,
                                                         const TDefinitionService& ADefinition,
                                                         TPriseEnCompteService* APriseEnCompte) {
  if (Handle(AGestionnaire, "CreateService", true).Acces != TAccesServices::Total) {
    throw ErreurPlateforme("CreateService", ERROR_ACCESS_DENIED);
  }
  if (ADefinition.Identifiant.empty()) throw ErreurPlateforme("CreateService", ERROR_INVALID_NAME);
  if (ServiceExiste(ADefinition.Identifiant)) throw ErreurPlateforme("CreateService", ERROR_SERVICE_EXISTS);
  // Goes through a local so that the caller's structure is written only once the creation has
  // succeeded; if it throws, that structure is unchanged.
  TPriseEnCompteService priseEnCompte = CreerServiceNomme(ADefinition);
  if (APriseEnCompte) *APriseEnCompte = std::move(priseEnCompte);
  return NouveauHandle(ADefinition.Identifiant, TAccesServices::Total);
}

std::optional<TRefusExecution> TGestionnaireServicesSysteme::RefusExecutionService(
    const TDefinitionService& ADefinition) {
  return RefusExecutionDefinition(ADefinition);
}

// Forgets the number and leaves the service itself alone. Closing an unknown or already closed
// handle does nothing.
void TGestionnaireServicesSysteme::FermerHandle(THandleService AHandle) noexcept {
  const std::lock_guard verrou(FVerrou);
  FHandles.erase(AHandle);
}

size_t TGestionnaireServicesSysteme::NombreHandlesOuverts() const {
  const std::lock_guard verrou(FVerrou);
  return FHandles.size();
}

// The handle stays in the table after the deletion: the caller still has to close it with
// FermerHandle.
void TGestionnaireServicesSysteme::SupprimerService(THandleService AService, TPriseEnCompteService* APriseEnCompte) {
  TPriseEnCompteService priseEnCompte = SupprimerServiceNomme(HandleService(AService, "DeleteService", true).Identifiant);
  if (APriseEnCompte) *APriseEnCompte = std::move(priseEnCompte);
}

TConfigurationService TGestionnaireServicesSysteme::LireConfiguration(THandleService AService) {
  return LireConfigurationNommee(HandleService(AService, "QueryServiceConfig", false).Identifiant);
}

TStatutService TGestionnaireServicesSysteme::LireStatut(THandleService AService) {
  return LireStatutNomme(HandleService(AService, "QueryServiceStatus", false).Identifiant);
}

std::vector<TEntreeService> TGestionnaireServicesSysteme::Enumerer(THandleService AGestionnaire) {
  // Called for its check alone: it throws unless this is an open manager handle, whatever its
  // access.
  Handle(AGestionnaire, "EnumServicesStatus", true);
  return EnumererServices();
}

void TGestionnaireServicesSysteme::Demarrer(THandleService AService) {
  DemarrerNomme(HandleService(AService, "StartService", true).Identifiant);
}

void TGestionnaireServicesSysteme::Arreter(THandleService AService) {
  ArreterNomme(HandleService(AService, "ControlService", true).Identifiant);
}

void TGestionnaireServicesSysteme::ChangerDescription(THandleService AService, const std::string& ADescription) {
  ChangerDescriptionNommee(HandleService(AService, "ChangeServiceConfig2", true).Identifiant, ADescription);
}

namespace {

std::mutex& VerrouGestionnaireServicesCourant() {
  // A local static is built at the first call, so the lock is ready even for code that runs during
  // the initialization of other globals.
  static std::mutex verrou;
  return verrou;
}

std::shared_ptr<TGestionnaireServicesSysteme>& GestionnaireServicesCourant() {
  static std::shared_ptr<TGestionnaireServicesSysteme> courant;
  return courant;
}

}  // namespace

std::shared_ptr<TGestionnaireServicesSysteme> GestionnaireServicesSysteme() {
  const std::lock_guard verrou(VerrouGestionnaireServicesCourant());
  std::shared_ptr<TGestionnaireServicesSysteme>& courant = GestionnaireServicesCourant();
  // If the constructor throws, the pointer stays empty and the next call tries again.
  if (!courant) courant = std::make_shared<TGestionnaireServicesSystemd>();
  return courant;
}

// Returns the previous manager, null if none was made yet, so that the caller can put it back.
// Putting null makes the next GestionnaireServicesSysteme build a systemd one. Whoever still holds
// the old pointer keeps that manager alive.
std::shared_ptr<TGestionnaireServicesSysteme> RemplacerGestionnaireServicesSysteme(
    std::shared_ptr<TGestionnaireServicesSysteme> AGestionnaire) {
  const std::lock_guard verrou(VerrouGestionnaireServicesCourant());
  std::shared_ptr<TGestionnaireServicesSysteme> precedent = std::move(GestionnaireServicesCourant());
  GestionnaireServicesCourant() = std::move(AGestionnaire);
  return precedent;
}

// Quotes group characters and are dropped, even inside a word: a"b c"d is the single word ab cd.
// dansMot tells an empty quoted word, which is kept, from a run of blanks, which yields nothing.
std::vector<std::string> MotsLigneDeCommande(std::string_view ALigne, bool* AFermee, bool AEchappementsSystemd) {
  std::vector<std::string> mots;
  std::string mot;
  bool dansMot = false;
  bool entreGuillemets = false;
  for (size_t i = 0; i < ALigne.size(); ++i) {
    const char c = ALigne[i];
    const bool suivant = i + 1 < ALigne.size();
    if (c == '"') {
      entreGuillemets = !entreGuillemets;
      dansMot = true;
    } else if ((c == ' ' || c == '\t') && !entreGuillemets) {
      if (dansMot) mots.push_back(std::move(mot));
      // A moved-from string has an unspecified content, so it is cleared before the next word.
      mot.clear();
      dansMot = false;
    } else {
      // With systemd escapes, a backslash gives the next character as it is, so \" is a literal
      // quote that does not toggle the grouping, and %% or $$ gives a single sign. A lone % or a
      // backslash ending the line is kept.
      if (AEchappementsSystemd && suivant && (c == '\\' || ((c == '%' || c == '$') && ALigne[i + 1] == c))) ++i;
      mot += ALigne[i];
      dansMot = true;
    }
  }
  // The last word has no blank after it to push it; text after an unclosed quote is kept too, and
  // AFermee then receives false.
  if (dansMot) mots.push_back(std::move(mot));
  if (AFermee) *AFermee = !entreGuillemets;
  return mots;
}

std::string LigneDeCommandeDesMots(const std::vector<std::string>& AMots) {
  std::string ligne;
  for (size_t i = 0; i < AMots.size(); ++i) {
    const std::string& mot = AMots[i];
    if (i > 0) ligne += ' ';
    // An empty word needs its quotes or it would vanish when the line is split again. The words
    // /opt/x, -n, a b and an empty one give "/opt/x" -n "a b" "".
    const bool guillemets = i == 0 || mot.empty() || mot.find_first_of(" \t") != std::string::npos;
    if (guillemets) ligne += '"';
    ligne += mot;
    if (guillemets) ligne += '"';
  }
  return ligne;
}

}  // namespace ql::platform
