// The three collaborators a mail batch is sent with: the sending method, the
// converter of composed mails into SMTP records, the send protection. Only
// what the settings records ask of them is declared here; their other
// operations come with the sending.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IMethodeEnvoiEMail : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D4F1F9B5-83E9-41EF-879E-6CB9D3AD1761}");
  // True when the method can send.
  [[nodiscard]] virtual bool EstPrete() = 0;
};

struct IConvertisseurEMail : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3FFC446B-0861-4649-8729-8BD006F6BD0E}");
};

struct IProtectionEnvoi : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{43FCF413-A29A-408B-82D4-ED7025E0B316}");
};

}  // namespace ql
