// The sender of HTML mails in the background, which journals what it sends.
// Its operations come with the sender itself.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IGestionnaireEnvoiCourriersHtmlAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1FB4CE46-B835-4569-9687-DC03D86C1E51}");
};

}  // namespace ql
