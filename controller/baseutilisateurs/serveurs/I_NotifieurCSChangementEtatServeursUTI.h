// The notification that some server of the user base changed state: its
// subscribers read the states again.
#pragma once

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct INotifieurCSChangementEtatServeursUTI : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{358FF820-E4A8-4A5F-ADDC-2ECE02745CD2}");

  virtual void SurChangementEtatServeursUTI() = 0;
};
QL_SERVICE_INVOCABLE(INotifieurCSChangementEtatServeursUTI, (SurChangementEtatServeursUTI))

}  // namespace ql
