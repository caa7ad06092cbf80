// The outcome of the console's request to check a WS-Federation metadata
// address, matched by the request's call identifier: an error, or the record
// holding the sign-in address and claims the metadata announce, with the
// contact state.
#pragma once

#include "framework/authentification/Type_ParamAuthWsFed.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "security/delegation/Type_StatutContactServeur.h"

namespace ql {

struct INotifASIntegrationWsFed : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5C1E8A37-94D2-4B0F-A6E3-7F20B9C4D851}");

  virtual void SurErreurVerificationMetadata(const TGUID& AIdAppel, const String& AMessage,
                                             TypeStatutContactServeur AServeurWsFedContacte) = 0;
  virtual void SurReussiteVerificationMetadata(const TGUID& AIdAppel, const TypeParamAuthWsFed& AParamAuthWsFed,
                                               TypeStatutContactServeur AServeurWsFedContacte) = 0;
};
QL_SERVICE_INVOCABLE(INotifASIntegrationWsFed,
                     (SurErreurVerificationMetadata, "AIdAppel, AMessage, AServeurWsFedContacte"),
                     (SurReussiteVerificationMetadata, "AIdAppel, AParamAuthWsFed, AServeurWsFedContacte"))

}  // namespace ql
