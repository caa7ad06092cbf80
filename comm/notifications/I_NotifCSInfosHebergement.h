// The notification the controller sends the connected applications when its
// hosting information changes, and to each application newly connected.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

struct INotifCSInfosHebergement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{47AE790F-1252-4244-AFE4-9BA1C03387CB}");

  // ADateEcheanceHebergement: 0 when none; AInfosPublication: one text for
  // each TypePublicationHebergement value, in its order; ASeuil1, ASeuil2:
  // the two day thresholds of the hosting information.
  virtual void SurModificationInfosHebergement(TDateTime ADateEcheanceHebergement,
                                               const std::vector<String>& AInfosPublication, int32_t ASeuil1,
                                               int32_t ASeuil2) = 0;
};
QL_SERVICE_INVOCABLE(INotifCSInfosHebergement,
                     (SurModificationInfosHebergement, "ADateEcheanceHebergement, AInfosPublication, ASeuil1, ASeuil2"))

}  // namespace ql
