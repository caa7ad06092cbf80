// The outcome of the console's request to check a SAML metadata address,
// matched by the request's call identifier: an error, or the login address
// and claims the metadata announce, with the contact state.
#pragma once

#include <vector>

#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "security/delegation/Type_StatutContactServeur.h"

namespace ql {

struct INotifASIntegrationSaml : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{89FE3FE9-8FFB-4803-A301-9E22C220FE29}");

  virtual void SurErreurVerificationMetadata(const TGUID& AIdAppel, const String& AMessage,
                                             TypeStatutContactServeur AStatut) = 0;
  virtual void SurReussiteVerificationMetadata(const TGUID& AIdAppel, const String& AUrlLogin,
                                               const std::vector<TypeClaim>& AClaims,
                                               TypeStatutContactServeur AStatut) = 0;
};
QL_SERVICE_INVOCABLE(INotifASIntegrationSaml, (SurErreurVerificationMetadata, "AIdAppel, AMessage, AStatut"),
                     (SurReussiteVerificationMetadata, "AIdAppel, AUrlLogin, AClaims, AStatut"))

}  // namespace ql
