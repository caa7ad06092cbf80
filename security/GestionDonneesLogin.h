// The login data: the store of the opaque values that the login services
// hand back to a client between the steps of its login. The services that
// read each other's values share one store.
#pragma once

#include "framework/base/GUID.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

struct IGestionDonneesLogin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{BE255FA8-89AC-4EB8-B987-6005D1969A2E}");
};

// Holds no value yet: the login services that fill it come with it.
class TGestionDonneesLogin : public TImplemente<TObjetInterfacable, IGestionDonneesLogin> {
  QL_CLASSE(TGestionDonneesLogin, TObjetInterfacable)

 public:
  TGestionDonneesLogin() : TImplemente(true) {}
};

}  // namespace ql
