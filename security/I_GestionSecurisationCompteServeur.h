// Found in a user session's extensions: whether the account behind the
// session has authenticated. Remote calls checked for authentication are
// refused for a session that has not.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IGestionSecurisationCompteServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{59EB816C-3A10-4683-80D3-A209BC038500}");

  virtual bool EstAuthentifiee() = 0;
};

}  // namespace ql
