// The addresses under which the secondary HTTP servers receive SAML
// responses, for the service provider's metadata.
#pragma once

#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IFournisseurUrlSecondaires : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{82D4A539-312A-4B8B-8F79-61BA6D61920F}");
  // Each address once, in the servers' order; empty without a user base.
  virtual std::vector<String> GetUrls() = 0;
};

}  // namespace ql
