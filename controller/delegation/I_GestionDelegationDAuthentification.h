// The controller's manager of authentication delegations (CAS, WS-Federation,
// SAML): their settings and the logins they hand over.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IGestionDelegationDAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{BA47A4C0-2B6B-472A-B0B2-AD7EA6B8B4B1}");

  // Ends the delegations; ASauver: whether their state is saved first.
  virtual void Fermer(bool ASauver) = 0;
};

}  // namespace ql
