// The login modes a delegation protocol serves on this product, and no
// space: the controller offers delegated logins for the modes given.
#pragma once

#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/I_AccesseurEspacesModesDeLogin.h"

namespace ql {

class TModesDeLoginDelegationKX : public TImplemente<TObjetInterfacable, IAccesseurEspacesModesDeLogin> {
  QL_CLASSE(TModesDeLoginDelegationKX, TObjetInterfacable)

 public:
  explicit TModesDeLoginDelegationKX(TypeModesDeLogin AModesDeLogin)
      : TImplemente(true), FModesDeLogin(AModesDeLogin) {}

  TypeModesDeLogin GetModesDeLogin() override { return FModesDeLogin; }
  TypeOrdinauxEspaces GetEspaces() override { return {}; }

 private:
  const TypeModesDeLogin FModesDeLogin;
};

}  // namespace ql
