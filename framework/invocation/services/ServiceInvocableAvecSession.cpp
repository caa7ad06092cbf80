/*
 * Turns the session of the call in progress into rights checks. Lookups all end in
 * TryGetExtensionDeSession, and a missing right becomes an exception only in VerifierDroit. The
 * session is asked of FournisseurSession at each check and not kept here, so a check answers for
 * the session current at that moment.
 */
#include "framework/invocation/services/ServiceInvocableAvecSession.h"

#include <utility>

namespace ql {

TServiceInvocableAvecSession::TServiceInvocableAvecSession(TListeProxiesServicesInvocables* AListeProxies,
                                                           IPtr<IAccesseurLectureSessionCourante> AFournisseurSession)
    : TServiceInvocable(AListeProxies), FournisseurSession(std::move(AFournisseurSession)) {}

IPtr<ISessionUtilisateur> TServiceInvocableAvecSession::GetSession() const {
  IPtr<ISessionUtilisateur> session;
  if (FournisseurSession) FournisseurSession->GetSessionCourante(session);
  return session;
}

bool TServiceInvocableAvecSession::TryGetExtensionSession(const TGUID& AGuid, IPtr<IInterface>& AExtension) const {
  return TryGetExtensionDeSession(GetSession(), AGuid, AExtension);
}

bool TServiceInvocableAvecSession::TryGetExtensionDeSession(const IPtr<ISessionUtilisateur>& ASession,
                                                            const TGUID& AGuid, IPtr<IInterface>& AExtension) {
  // Cleared before the session test, so that a false answer without a session does not leave the
  // caller's earlier reference in place.
  AExtension = nullptr;
  if (!ASession) return false;
  return ASession->TryGetExtension(AGuid, AExtension);
}

IPtr<IInterface> TServiceInvocableAvecSession::GetExtensionSession(const TGUID& AGuid) const {
  IPtr<IInterface> extension;
  VerifierDroit(TryGetExtensionSession(AGuid, extension));
  return extension;
}

void TServiceInvocableAvecSession::VerifierDroit(bool ADroit) {
  if (!ADroit) throw EExceptionDroitsInsuffisants(ChargerChaineRessource(I_SessionUtilisateur_RS_DroitsInsuffisants));
}

void TServiceInvocableAvecSession::VerifierCapaciteAdministration(TypeCapaciteAdministrationServeur ACapacite) const {
  IPtr<IDroitAdministrationServeur> droit;
  // The && order matters: droit is still nil when the lookup fails, and AccordeCapacite is then
  // not reached.
  VerifierDroit(TryGetExtensionSession<IDroitAdministrationServeur>(droit) && AccordeCapacite(*droit, ACapacite));
}

}  // namespace ql
