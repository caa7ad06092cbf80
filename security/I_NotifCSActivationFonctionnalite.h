// The notification the controller sends every connected application when
// its switched-on features change.
#pragma once

#include <vector>

#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct INotifCSActivationFonctionnalite : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2E1265A6-DD39-4B89-9EF8-6A6896FD0866}");

  // AFonctionnalitesActives: the identifiers of the features now switched on.
  virtual void SurModification(const std::vector<String>& AFonctionnalitesActives) = 0;
};
QL_SERVICE_INVOCABLE(INotifCSActivationFonctionnalite, (SurModification, "AFonctionnalitesActives"))

}  // namespace ql
