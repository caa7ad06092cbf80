/*
 * Decides whether a remote operation may run, from the right it declares and the session current
 * at the call. The declared level is judged first, then the capability, then the right interface.
 * Each later test runs only while the answer is still yes, so it can narrow a grant but not widen
 * one. AMessage is written on refusal only.
 */
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"

#include <utility>

#include "controller/servicesdistants/AccesProcessusServeur.h"
#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"

namespace ql {

TVerificateurDroitsControleur::TVerificateurDroitsControleur(IPtr<IAccesseurLectureSessionCourante> ASession)
    : TImplemente(true), FSession(std::move(ASession)) {}

bool TVerificateurDroitsControleur::Autoriser(const TDroitOperation& ADroit, String& AMessage) {
  // Skips the session lookup only when nothing but the free level is declared. A nasSansSession
  // operation that also names a capability goes on, needs a session, and passes the switch before
  // the capability is tested.
  if (ADroit.Niveau == nasSansSession && !ADroit.Capacite && ADroit.DroitSession.EstNul()) return true;
  IPtr<ISessionUtilisateur> session;
  if (FSession) FSession->GetSessionCourante(session);
  if (!session) {
    AMessage = RefusSansSessionCommeDroit(ADroit.Niveau)
                   ? ChargerChaineRessource(I_SessionUtilisateur_RS_DroitsInsuffisants)
                   : ChargerChaineRessource(GestionDonneesAnnexesSession_RS_AccesInterditNonAuthentifies);
    return false;
  }
  bool autorise = false;
  switch (ADroit.Niveau) {
    case nasSansSession:
    case nasSession:
    case nasSessionRefusDroitsInsuffisants:
      autorise = true;
      break;
    case nasProcessusServeur:
      autorise = AccesProcessusServeurAutorise(session);
      break;
    case nasServiceServeurHttp:
      autorise = EstSessionServiceServeurHttp(session);
      break;
    case nasServeurSuperAdministrateur:
      autorise = EstSessionServeurSuperAdministrateur(session);
      break;
    case nasSuperAdministrateurValide:
      autorise = EstSessionSuperAdministrateurValide(session);
      break;
    // A level without a case stays refused, so a value added to the enumeration is denied on this
    // road until it gets one.
    default:
      break;
  }
  if (autorise && ADroit.Capacite) {
    IPtr<IInterface> extension;
    IPtr<IDroitAdministrationServeur> droit;
    autorise = TServiceInvocableAvecSession::TryGetExtensionDeSession(session, IDroitAdministrationServeur::IID,
                                                                      extension) &&
               Supports<IDroitAdministrationServeur>(extension, droit) && AccordeCapacite(*droit, *ADroit.Capacite);
  }
  // Holding the interface is the whole test: the extension obtained is not called.
  if (autorise && !ADroit.DroitSession.EstNul()) {
    IPtr<IInterface> extension;
    autorise = TServiceInvocableAvecSession::TryGetExtensionDeSession(session, ADroit.DroitSession, extension);
  }
  if (!autorise) AMessage = ChargerChaineRessource(I_SessionUtilisateur_RS_DroitsInsuffisants);
  return autorise;
}

}  // namespace ql
