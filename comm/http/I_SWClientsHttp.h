// The remote service of the HTTP client settings.
#pragma once

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ISWClientsHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{EB30CD0C-3E00-70BB-CD67-891FEABD9044}");

  // Whether TLS 1.0 and 1.1 are still allowed.
  virtual bool GetAutoriserAnciennesVersionsTLS() = 0;
  virtual void SetAutoriserAnciennesVersionsTLS(bool AAutoriser) = 0;
};
QL_SERVICE_INVOCABLE(ISWClientsHttp,
                     (GetAutoriserAnciennesVersionsTLS),
                     (SetAutoriserAnciennesVersionsTLS, "AAutoriser"))

}  // namespace ql
