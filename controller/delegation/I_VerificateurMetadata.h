// The checker of the metadata documents of the authentication delegations
// (their signatures). Its operations come with the checker itself.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IVerificateurMetadata : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{62991A00-B507-4EEF-B33C-B0DD3C5CCB9A}");
};

}  // namespace ql
