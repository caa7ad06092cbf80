// How a controller tells the consoles of its machine that it has started:
// the service they serve, and the pipe name it is reached under.
#pragma once

#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"

namespace ql {

struct IServiceSignalerServeurAdministrable : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9A611487-5134-4B32-A455-E130266D5DEA}");

  virtual void SignalerDemarrageServeur() = 0;
};
QL_SERVICE_INVOCABLE(IServiceSignalerServeurAdministrable, (SignalerDemarrageServeur))

// "\\.\pipe\Quorlane\<A1>\<A2>\<A3>\<major>.<minor>.<release>": the first
// three numbers of AVersion (zeros for those it lacks).
String NomTubeServeursAdministrables(const String& A1, const String& A2, const String& A3,
                                     const TypeVersion& AVersion);

}  // namespace ql
