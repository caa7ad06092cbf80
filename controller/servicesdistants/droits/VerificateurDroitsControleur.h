// The controller's answer to the rights its remote operations declare
// (QL_DROITS_SERVICE_INVOCABLE, levels of controller/servicesdistants/droits/NiveauAccesControleur.h)
// for the calls over TCP and the local socket: the serving list asks it
// once the call's session is current, before the method runs
// (TListeProxiesServicesInvocables::SetVerificateurDroits).
//
// - nasSansSession: anyone;
// - nasSession: a current session;
// - nasProcessusServeur: what AccesProcessusServeur.h accepts (the product's
//   server processes, the application itself, an administrator's console);
// - the SOAP levels of users (administrators, the first super
//   administrator): no remote call, over this road, holds them;
// - a declared capability: the session's IDroitAdministrationServeur grants
//   it as well; a declared right interface: the session holds it as well.
// - nasSessionRefusDroitsInsuffisants: a current session, as nasSession;
// - the login services' privileged callers: what AccesProcessusServeur.h
//   says of each.
// Without a current session the refusal is "L'accès est interdit aux
// utilisateurs non authentifiés." (nasSessionRefusDroitsInsuffisants and the
// login services' levels: "Droits insuffisants"); otherwise "Droits
// insuffisants".
//
//   services->SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(session));
#pragma once

#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TVerificateurDroitsControleur : public TImplemente<TObjetInterfacable, IVerificateurDroitsOperations> {
  QL_CLASSE(TVerificateurDroitsControleur, TObjetInterfacable)

 public:
  // ASession gives the session of the call being served.
  explicit TVerificateurDroitsControleur(IPtr<IAccesseurLectureSessionCourante> ASession);

  [[nodiscard]] bool Autoriser(const TDroitOperation& ADroit, String& AMessage) override;

 private:
  IPtr<IAccesseurLectureSessionCourante> FSession;
};

}  // namespace ql
