/*
 * Relays the console's update operations to the low-level update client that the constructor takes
 * from the controller's client. FClient may be null, so each operation tests it and falls back to
 * an empty answer or to doing nothing. Operations that change something or probe the machine call
 * VerifierAdministration before that test, so a user without the right is refused even when there
 * is no client. Operations that only read skip the right. Outputs are reset before the client is
 * asked, so the console does not receive stale values.
 */
#include "controller/servicesdistants/console/ServiceASConfigMaj.h"

#include <utility>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceASConfigMaj)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceASConfigMaj)

TServiceASConfigMaj::TServiceASConfigMaj(TListeProxiesServicesInvocables* AListeProxies,
                                         IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                         const IPtr<IClientSvcMaj>& AClient)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FClient(AClient ? AClient->GetClientBasNiveau() : nullptr) {}

// Uses the shared description of the interface as it stands, since nothing in it needs changing
// for this service.
void TServiceASConfigMaj::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Partagee<IServiceASConfigMaj>(), kTypesClientsAdministration, false));
}

// Raises when the right is missing, so callers place it before any use of FClient and need no
// result to test.
void TServiceASConfigMaj::VerifierAdministration() const {
  VerifierCapaciteAdministration(TypeCapaciteAdministrationServeur::AdministrerServeur);
}

void TServiceASConfigMaj::GetInformations(TypeParamClientSvcMaj& AParam, bool& AConnecte,
                                          TypeVersion& AMeilleureVersion) {
  QL_VERIFIER_SEQUENCE(FSequence);
  AParam = {};
  AConnecte = false;
  AMeilleureVersion = {};
  // Without a client the console gets default settings, "not connected" and a default version, not
  // an error.
  if (!FClient) return;
  AParam = FClient->GetParam();
  AConnecte = FClient->EstConnecte();
  AMeilleureVersion = FClient->GetMeilleureVersion();
}

void TServiceASConfigMaj::SetParam(const TypeParamClientSvcMaj& AParam) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierAdministration();
  if (FClient) FClient->SetParam(AParam);
}

void TServiceASConfigMaj::SetMeilleureVersion(const TypeVersion& AVersion) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierAdministration();
  if (FClient) FClient->SetMeilleureVersion(AVersion);
}

void TServiceASConfigMaj::ChercherDerniereVersionEx(bool AForcerInterrogation, TypeVersion& AVersion) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // AVersion is assigned in both cases; a default TypeVersion stands for the absence of a client.
  AVersion = FClient ? FClient->ChercherDerniereVersion(AForcerInterrogation) : TypeVersion();
}

bool TServiceASConfigMaj::VersionDisponible(const TypeVersion& AVersion) {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FClient && FClient->VersionDisponible(AVersion);
}

void TServiceASConfigMaj::TelechargerVersion(const TypeVersion& AVersion) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierAdministration();
  if (FClient) FClient->TelechargerVersion(AVersion);
}

int32_t TServiceASConfigMaj::NombreAutresClientsDeMemeExecutable() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Zero also answers for a missing client, so it does not prove that a client was asked.
  return FClient ? FClient->NombreAutresClientsDeMemeExecutable() : 0;
}

void TServiceASConfigMaj::InstallerVersion(const TypeVersion& AVersion) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierAdministration();
  if (FClient) FClient->InstallerVersion(AVersion);
}

bool TServiceASConfigMaj::ServiceTelechargementAccessible() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FClient && FClient->ServiceTelechargementAccessible();
}

bool TServiceASConfigMaj::DroitDEcrireDans(const String& ACheminUnc) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierAdministration();
  // Asks the right although it changes no setting: the answer tells the caller about write access
  // on a path of its own choosing. False can mean either no access or no client.
  return FClient && FClient->DroitDEcrireDans(ACheminUnc);
}

String TServiceASConfigMaj::GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FClient ? FClient->GetJournal(ACategories, AIndiceJournal) : String();
}

bool TServiceASConfigMaj::ArretPossiblePourDemandeMaj(String& ARaisonRefus) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierAdministration();
  // Cleared before the client is consulted, so a false answer with an empty reason is what the
  // console gets when there is no client.
  ARaisonRefus.clear();
  return FClient && FClient->ArretPossiblePourMaj(ARaisonRefus);
}

void TServiceASConfigMaj::Demarrer() {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierAdministration();
  if (FClient) FClient->Demarrer();
}

void TServiceASConfigMaj::AttendreConnexionServiceMaj() {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierAdministration();
  // The call runs on the service's own thread and returns to the console only once the client's
  // AttendreConnexion has returned.
  if (FClient) FClient->AttendreConnexion();
}

bool TServiceASConfigMaj::MajProgrammee(TypeProduitQuorlane& AProduit, TypeGenreApplicationQuorlane& AGenreApp,
                                        TypeVersion& AVersion, int32_t& ANbSecondesAvantMaj,
                                        TypeNatureDelaiAvantMaj& ANatureDelai) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Without a scheduled update the answers stay empty.
  AProduit = {};
  AGenreApp = {};
  AVersion = {};
  ANbSecondesAvantMaj = 0;
  ANatureDelai = {};
  // The outputs go to the client already reset, so whatever it leaves untouched reaches the
  // console as a default.
  return FClient && FClient->MajProgrammee(AProduit, AGenreApp, AVersion, ANbSecondesAvantMaj, ANatureDelai);
}

}  // namespace ql
