// The controller's security journal of credential and password-policy
// changes. Its writing operations come with the user base's journalisation
// of committed changes; for now the controller only registers it and hands
// its day files to the statistics export.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IJournalChangementsMdP : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{EB36F256-8CDF-49EC-9B8A-B82B874A456C}");
};

}  // namespace ql
