// The monitoring information of an application, and of a server (which also
// gives the groups of its remote-invocation proxies).
#pragma once

#include <vector>

#include "comm/notifications/TraceInfoInvocationServices.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IInfosSurveillanceApplicatif : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2F3E2090-A008-4D82-AAEA-11993D8A85D4}");

  // Appends the information elements to AParent; what was appended before
  // a failure stays.
  virtual void RemplirInformations(const TNoeudDOM& AParent) = 0;
};

struct IInfosSurveillanceServeur : virtual IInfosSurveillanceApplicatif {
  static constexpr TGUID IID = QL_GUID("{E9586EF9-4EA6-4EDA-9EFF-C394016AFF3F}");

  // The hosting statistics, which a server may not keep (it raises then).
  virtual String GetStatistiques() = 0;
  // The groups of proxies of the server and of its loaded base.
  virtual std::vector<TypeTraceProxies> GetTracesProxies() = 0;
};

}  // namespace ql
