// The manager of a mail-sending method. Its operations come with the mail
// sending.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IGestionnaireMethodeEnvoiEMail : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{31427BFB-645F-4C52-96DD-E7CE362107EC}");
};

}  // namespace ql
