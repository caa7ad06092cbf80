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
  // administrator's console may ask (VerifierAccesProcessusServeur).
  nasProcessusServeur,
  // Any live session over TCP or the local socket, refused without one with
  // "Droits insuffisants" as a lacking right is: the answer the callers of
  // the operations journal's reading receive. No SOAP port uses it.
  nasSessionRefusDroitsInsuffisants,
};

constexpr TDroitOperation DroitNiveau(TypeNiveauAccesSoap ANiveau) { return {static_cast<uint8_t>(ANiveau), {}}; }
constexpr TDroitOperation DroitNiveau(TypeNiveauAccesSoap ANiveau, TypeCapaciteAdministrationServeur ACapacite) {
  return {static_cast<uint8_t>(ANiveau), ACapacite};
}

}  // namespace ql
