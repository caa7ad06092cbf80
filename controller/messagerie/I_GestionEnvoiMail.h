// How the controller's components send a mail. Its operations come with the
// sending itself.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IGestionEnvoiMail : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{14679E4A-14EF-4D85-94FF-95E2515F67E4}");
};

}  // namespace ql
