// The application-constraint service: the second call of every client on a
// connection, which lets the serving process refuse it.
#pragma once

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IServiceVerificationContraintesApplicatives : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3F27FC51-DB46-4F38-8CD2-E2E68D610631}");

  // Raises the exception of the first subscriber of the serving
  // interlocutor that refuses the caller.
  virtual void VerifierContraintesApplicatives() = 0;
};
QL_SERVICE_INVOCABLE(IServiceVerificationContraintesApplicatives, (VerifierContraintesApplicatives))
// The right of the operation, checked by a serving list that has a rights
// verifier before the call runs: a client asks it on connecting, before any
// login, so anyone calls it (the framework's level: this layer knows no
// server's levels).
QL_DROITS_SERVICE_INVOCABLE(IServiceVerificationContraintesApplicatives,
    (VerifierContraintesApplicatives, kDroitLibre))

}  // namespace ql
