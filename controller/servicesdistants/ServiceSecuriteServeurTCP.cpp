#include "controller/servicesdistants/ServiceSecuriteServeurTCP.h"

#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"

namespace ql {

TServiceSecuriteServeurTCP::TServiceSecuriteServeurTCP(TListeProxiesServicesInvocables* AListeProxies,
                                                       IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                                       IPtr<IBlackListageServeurTCP> ABlacklistage,
                                                       IPtr<IAdminJournalEvenement> AJournal)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FBlacklistage(std::move(ABlacklistage)),
      FJournal(std::move(AJournal)) {}

void TServiceSecuriteServeurTCP::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceSecuriteServeurTCP(),
                                                                         kTousTypesClients, false));
}

IBlackListageServeurTCP& TServiceSecuriteServeurTCP::Blacklistage() const {
  if (!FBlacklistage) throw Exception(ChargerChaineRessource(ServiceSecuriteServeurTCP_RS_BlacklistageAbsent));
  return *FBlacklistage;
}

IBlackListageServeurTCP& TServiceSecuriteServeurTCP::BlacklistageAdministre() const {
  VerifierCapaciteAdministration(TypeCapaciteAdministrationServeur::AdministrerServeur);
  return Blacklistage();
}

bool TServiceSecuriteServeurTCP::GetModePasDeBlackListage() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return BlacklistageAdministre().GetModePasDeBlacklistage();
}

bool TServiceSecuriteServeurTCP::GetModeBlackListageMachine() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return BlacklistageAdministre().GetModeBlackListageMachine();
}

TArrayIPsPosteConnecte TServiceSecuriteServeurTCP::GetListePostesConnectes() {
  QL_VERIFIER_SEQUENCE(FSequence);
  TArrayIPsPosteConnecte postes = BlacklistageAdministre().ListeIPPostesConnectes();
  std::erase_if(postes, [](const TypeIPPosteConnecte& APoste) { return APoste.IP.empty(); });
  return postes;
}

std::vector<TDateTime> TServiceSecuriteServeurTCP::GetDatesSaturation() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return BlacklistageAdministre().ListeEvenementsLimitationDemandeDePresence();
}

int32_t TServiceSecuriteServeurTCP::GetNiveauSecurite() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return Blacklistage().GetNiveauSecurite();
}

void TServiceSecuriteServeurTCP::GetParametres(int32_t& ANiveauSecurite, bool& AFiltrageDesApplications,
                                               bool& AGererParInterdiction,
                                               TypeParametreInterdictionApplication& AInterdictionApplication,
                                               TypeBlocsIpBlacklistage& ABlocsIpBlacklistage) {
  QL_VERIFIER_SEQUENCE(FSequence);
  IBlackListageServeurTCP& blacklistage = BlacklistageAdministre();
  ABlocsIpBlacklistage = {};
  blacklistage.LireParametresSecurite(ANiveauSecurite, AFiltrageDesApplications, AGererParInterdiction,
                                      AInterdictionApplication, ABlocsIpBlacklistage);
}

void TServiceSecuriteServeurTCP::SetModePasDeBlackListage(bool AValeur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  BlacklistageAdministre().SetModePasDeBlacklistage(AValeur);
}

void TServiceSecuriteServeurTCP::SetModeBlackListageMachine(bool AValeur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  BlacklistageAdministre().SetModeBlackListageMachine(AValeur);
}

void TServiceSecuriteServeurTCP::SetNiveauSecurite(int32_t ANiveauSecurite) {
  QL_VERIFIER_SEQUENCE(FSequence);
  BlacklistageAdministre().SetNiveauSecurite(ANiveauSecurite);
}

void TServiceSecuriteServeurTCP::SetOptionsSecurite(bool AFiltrageDesApplications, bool AGererParInterdiction) {
  QL_VERIFIER_SEQUENCE(FSequence);
  BlacklistageAdministre().SetFiltrage(AFiltrageDesApplications, AGererParInterdiction);
}

void TServiceSecuriteServeurTCP::SetInterdictionApplication(
    const TypeParametreInterdictionApplication& AInterdictionApplication) {
  QL_VERIFIER_SEQUENCE(FSequence);
  BlacklistageAdministre().SetInterdictionApplication(AInterdictionApplication.FValeur);
}

void TServiceSecuriteServeurTCP::SetBlocsIpBlacklistage(const TypeBlocsIpBlacklistage& ABlocsIpBlacklistage) {
  QL_VERIFIER_SEQUENCE(FSequence);
  BlacklistageAdministre().SetBlocsIpBlacklistage(ABlocsIpBlacklistage);
}

void TServiceSecuriteServeurTCP::EffacerBlackList() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The refusal stays the caller's "Droits insuffisants".
  VerifierCapaciteAdministration(TypeCapaciteAdministrationServeur::AdministrerServeur);
  try {
    if (FBlacklistage) FBlacklistage->EffacerBlacklist();
    if (FJournal)
      FJournal->AjouterEvenement({String(kCategorieJournalHistorique), String(kCategorieJournalSecurite)},
                                 kStatutJournalInformation,
                                 ChargerChaineRessource(ServiceSecuriteServeurTCP_RS_DeblocageIPSuspendues));
  } catch (const Exception& e) {
    throw Exception(Format(ServiceSecuriteServeurTCP_RS_EchecDeblocageIPSuspendues_S, e.Message()));
  }
}

}  // namespace ql
