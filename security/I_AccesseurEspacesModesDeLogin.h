// How a delegation protocol declares what it may be used for: the login
// modes and the spaces.
#pragma once

#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IAccesseurEspacesModesDeLogin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C26FE0B8-0B7F-45A3-9171-B345D7DF0175}");

  virtual TypeModesDeLogin GetModesDeLogin() = 0;
  virtual TypeOrdinauxEspaces GetEspaces() = 0;
};

}  // namespace ql
