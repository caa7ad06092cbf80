// Castellan's auxiliary of the SAML SOAP service: the service address of a
// configuration is that of its service-address decoration, else (also for
// an identifier that names no SAML configuration) the holder's SAML public
// address template; the controller offers no guest nor direct access
// address (empty).
#pragma once

#include "controller/administration/I_AuxSWGestionDelegations.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TAuxSWGestionSamlCastellan : public TImplemente<TObjetInterfacable, IAuxSWGestionSaml> {
  QL_CLASSE(TAuxSWGestionSamlCastellan, TObjetInterfacable)

 public:
  explicit TAuxSWGestionSamlCastellan(IPtr<IGestionDelegationDAuthentification> AGestionDelegation)
      : TImplemente(true), FGestionDelegation(std::move(AGestionDelegation)) {}

  // IAuxSWGestionSaml
  String GetUrlPubliqueParametres(const TGUID& AIdParametres) override;
  String GetUrlAccesInvite() override { return {}; }
  String GetUrlAccesDirect() override { return {}; }

 private:
  IPtr<IGestionDelegationDAuthentification> FGestionDelegation;
};

}  // namespace ql
