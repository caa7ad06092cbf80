/*
 * Exposes the security settings of the TCP server by relaying each call to the blacklisting
 * object, and keeps no setting of its own. The readers and setters reach that object through one
 * accessor, which raises when it is absent, so a setter never appears to succeed without effect.
 * Clearing the blacklist is the exception: it accepts a missing blacklisting, adds a journal entry
 * and rewrites the failures it meets. Every public operation first verifies that it runs on the
 * expected sequence.
 */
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

// Turns a missing blacklisting into an exception in one place, so that the callers can use the
// reference without a test. The object belongs to FBlacklistage; no caller keeps the reference
// beyond its own call.
IBlackListageServeurTCP& TServiceSecuriteServeurTCP::Blacklistage() const {
  if (!FBlacklistage) throw Exception(ChargerChaineRessource(ServiceSecuriteServeurTCP_RS_BlacklistageAbsent));
  return *FBlacklistage;
}

bool TServiceSecuriteServeurTCP::GetModePasDeBlackListage() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return Blacklistage().GetModePasDeBlacklistage();
}

bool TServiceSecuriteServeurTCP::GetModeBlackListageMachine() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return Blacklistage().GetModeBlackListageMachine();
}

TArrayIPsPosteConnecte TServiceSecuriteServeurTCP::GetListePostesConnectes() {
  QL_VERIFIER_SEQUENCE(FSequence);
  TArrayIPsPosteConnecte postes = Blacklistage().ListeIPPostesConnectes();
  // Workstations without an address are dropped from the answer only: of three entries, one with
  // an empty IP, the caller receives two.
  std::erase_if(postes, [](const TypeIPPosteConnecte& APoste) { return APoste.IP.empty(); });
  return postes;
}

std::vector<TDateTime> TServiceSecuriteServeurTCP::GetDatesSaturation() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return Blacklistage().ListeEvenementsLimitationDemandeDePresence();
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
  IBlackListageServeurTCP& blacklistage = Blacklistage();
  // Reset after the presence check, so a missing blacklisting leaves all five outputs as the
  // caller passed them. Past that point the blocks start empty, and nothing the caller had in them
  // can mix with the answer.
  ABlocsIpBlacklistage = {};
  blacklistage.LireParametresSecurite(ANiveauSecurite, AFiltrageDesApplications, AGererParInterdiction,
                                      AInterdictionApplication, ABlocsIpBlacklistage);
}

void TServiceSecuriteServeurTCP::SetModePasDeBlackListage(bool AValeur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Blacklistage().SetModePasDeBlacklistage(AValeur);
}

void TServiceSecuriteServeurTCP::SetModeBlackListageMachine(bool AValeur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Blacklistage().SetModeBlackListageMachine(AValeur);
}

void TServiceSecuriteServeurTCP::SetNiveauSecurite(int32_t ANiveauSecurite) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Blacklistage().SetNiveauSecurite(ANiveauSecurite);
}

// Both flags travel together: to change one, a caller must send the present value of the other,
// which GetParametres returns.
void TServiceSecuriteServeurTCP::SetOptionsSecurite(bool AFiltrageDesApplications, bool AGererParInterdiction) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Blacklistage().SetFiltrage(AFiltrageDesApplications, AGererParInterdiction);
}

void TServiceSecuriteServeurTCP::SetInterdictionApplication(
    const TypeParametreInterdictionApplication& AInterdictionApplication) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The setter takes the bare FValeur, whereas LireParametresSecurite fills the whole wrapper.
  Blacklistage().SetInterdictionApplication(AInterdictionApplication.FValeur);
}

void TServiceSecuriteServeurTCP::SetBlocsIpBlacklistage(const TypeBlocsIpBlacklistage& ABlocsIpBlacklistage) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Blacklistage().SetBlocsIpBlacklistage(ABlocsIpBlacklistage);
}

void TServiceSecuriteServeurTCP::EffacerBlackList() {
  QL_VERIFIER_SEQUENCE(FSequence);
  try {
    // Tested directly rather than through Blacklistage(), which would raise when there is no
    // blacklisting.
    if (FBlacklistage) FBlacklistage->EffacerBlacklist();
    // Reached only if the clearing did not raise. If the journal itself raises, the call fails
    // although the addresses are already unblocked.
    if (FJournal)
      FJournal->AjouterEvenement({String(kCategorieJournalHistorique), String(kCategorieJournalSecurite)},
                                 kStatutJournalInformation,
                                 ChargerChaineRessource(ServiceSecuriteServeurTCP_RS_DeblocageIPSuspendues));
  } catch (const Exception& e) {
    // The cause is kept inside the new message: "disque plein" becomes "Echec lors du déblocage
    // des IP suspendues (disque plein)". Exceptions not derived from Exception pass through
    // unchanged.
    throw Exception(Format(ServiceSecuriteServeurTCP_RS_EchecDeblocageIPSuspendues_S, e.Message()));
  }
}

}  // namespace ql
