// The application-constraint service: the second call of every client on a
// connection, which lets the serving process refuse it.
#pragma once

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IServiceVerificationContraintesApplicatives : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3F27FC51-DB46-4F38-8CD2-E2E68D610631}");

  // Raises the exception of the first subscriber of the serving
  // interlocutor that refuses the caller.
  virtual void VerifierContraintesApplicatives() = 0;
};
QL_SERVICE_INVOCABLE(IServiceVerificationContraintesApplicatives, (VerifierContraintesApplicatives))

}  // namespace ql
