// The SOAP services' auxiliaries of the authentication delegations, each over
// the delegation manager, and the hosting statistics over the application's
// settings file. For now they hold their inputs and answer nothing.
#pragma once

#include "controller/administration/I_AuxSWGestionDelegations.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"

namespace ql {

// An auxiliary I over the delegation manager.
template <class I>
class TAuxSWSurGestionDelegation : public TImplemente<TObjetInterfacable, I> {
 public:
  explicit TAuxSWSurGestionDelegation(IPtr<IGestionDelegationDAuthentification> AGestionDelegation)
      : TImplemente<TObjetInterfacable, I>(true), FGestionDelegation(std::move(AGestionDelegation)) {}

 private:
  IPtr<IGestionDelegationDAuthentification> FGestionDelegation;
};

using TAuxSWGestionCASCastellan = TAuxSWSurGestionDelegation<IAuxSWGestionCAS>;
using TAuxSWGestionWsFedCastellan = TAuxSWSurGestionDelegation<IAuxSWGestionWsFed>;
using TAuxSWGestionSamlCastellan = TAuxSWSurGestionDelegation<IAuxSWGestionSaml>;
using TAuxSWGestionDelegationsAuthentification = TAuxSWSurGestionDelegation<IAuxSWGestionDelegationsAuthentification>;

class TGestionStatistiquesHebergement : public TImplemente<TObjetInterfacable, IGestionStatistiquesHebergement> {
  QL_CLASSE(TGestionStatistiquesHebergement, TObjetInterfacable)

 public:
  TGestionStatistiquesHebergement(IPtr<IPersistanceParametresApplicatif> APersistance,
                                  IPtr<IListeFournisseurLogStatistiques> AListeFournisseurs, bool AOption)
      : TImplemente(true),
        FPersistance(std::move(APersistance)),
        FListeFournisseurs(std::move(AListeFournisseurs)),
        FOption(AOption) {}

 private:
  IPtr<IPersistanceParametresApplicatif> FPersistance;
  IPtr<IListeFournisseurLogStatistiques> FListeFournisseurs;
  bool FOption;
};

}  // namespace ql
