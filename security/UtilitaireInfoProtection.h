// The client identification record: a JSON object describing an
// application, its workstation and its system, built by the application and
// read back by the peers it connects to.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_RefJsonObject.h"

namespace ql {

struct IInformationApplication;  // framework/application/I_InformationApplication.h

class TUtilitaireInfoProtection {
 public:
  TUtilitaireInfoProtection() = delete;

  // A new record with the application, machine and system members, in this
  // order.
  static IPtr<IRefJsonObject> ConstruireInfoStd(IInformationApplication* AInfoApp);
};

}  // namespace ql
