// The controller's internet settings (mail servers, proxies) and the mail-
// sending method built from them. Its other operations come with the store.
#pragma once

#include "comm/courriel/I_MethodeEnvoiEMail.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IStockageParametresInternet : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{098B3FF9-4A11-4265-9B95-3D572B26FB13}");

  // The mail-sending method's manager; nil removes it.
  virtual void SetGestionnaireMethodeEnvoi(IPtr<IGestionnaireMethodeEnvoiEMail> AGestionnaire) = 0;
  virtual IPtr<IGestionnaireMethodeEnvoiEMail> GetGestionnaireMethodeEnvoi() = 0;
};

}  // namespace ql
