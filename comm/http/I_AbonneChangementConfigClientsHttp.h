// The subscribers told when the configuration of the HTTP clients changes;
// the configuration keeps them in a multicast invoker of this interface.
#pragma once

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IAbonneChangementConfigClientsHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C740EB52-E3F2-4582-A9ED-19E341617AA7}");

  virtual void SurChangementConfig() = 0;
};
QL_SERVICE_INVOCABLE(IAbonneChangementConfigClientsHttp, (SurChangementConfig))

}  // namespace ql
