// The levels of the controller's remote operations, which each operation
// declares beside its interface (QL_DROITS_SERVICE_INVOCABLE,
// framework/invocation/services/DroitsServiceInvocable.h):
//
//   QL_DROITS_SERVICE_INVOCABLE(ISWDebogage,
//     (ArreterServeur, DroitNiveau(nasSuperAdministrateur, TypeCapaciteAdministrationServeur::ArreterServeur)))
//
// The SOAP levels are read by TControleAccesSoapControleur (its header says
// what each one asks); the levels of calls over TCP and the local socket by
// TVerificateurDroitsControleur (VerificateurDroitsControleur.h beside it).
#pragma once

#include <cstdint>

#include "framework/invocation/services/DroitsServiceInvocable.h"

namespace ql {

enum TypeNiveauAccesSoap : uint8_t {
  nasSansSession = kNiveauLibre,
  // Any live session (a remote call's session, a user's SOAP session).
  nasSession = kNiveauSession,
  nasCreationPremierSuperAdministrateur,
  nasSessionPremiereConnexion,
  nasAdministrateur,
  nasSuperAdministrateur,
  // What only the product's server processes, the application itself or an
  // administrator's console may ask (AccesProcessusServeurAutorise).
  nasProcessusServeur,
  // Any live session over TCP or the local socket, refused without one with
  // "Droits insuffisants" as a lacking right is: the answer the callers of
  // the operations journal's reading receive. No SOAP port uses it.
  nasSessionRefusDroitsInsuffisants,
  // The login services' privileged callers (AccesProcessusServeur.h), over
  // TCP and the local socket only; refused without a session with "Droits
  // insuffisants", as their callers always heard:
  // the HTTP server's service login (EstSessionServiceServeurHttp);
  nasServiceServeurHttp,
  // a server process of a super-administrator of the loaded base
  // (EstSessionServeurSuperAdministrateur);
  nasServeurSuperAdministrateur,
  // a valid super-administrator whose account securing is complete
  // (EstSessionSuperAdministrateurValide).
  nasSuperAdministrateurValide,
};

// The levels whose callers always heard a missing session as a lacking
// right ("Droits insuffisants"), over TCP and the local socket.
constexpr bool RefusSansSessionCommeDroit(uint8_t ANiveau) {
  switch (ANiveau) {
    case nasSessionRefusDroitsInsuffisants:
    case nasServiceServeurHttp:
    case nasServeurSuperAdministrateur:
    case nasSuperAdministrateurValide:
      return true;
    default:
      return false;
  }
}

constexpr TDroitOperation DroitNiveau(TypeNiveauAccesSoap ANiveau) {
  return {.Niveau = static_cast<uint8_t>(ANiveau)};
}
constexpr TDroitOperation DroitNiveau(TypeNiveauAccesSoap ANiveau, TypeCapaciteAdministrationServeur ACapacite) {
  return {.Niveau = static_cast<uint8_t>(ANiveau), .Capacite = ACapacite};
}

}  // namespace ql
