// What the delegation factory creates each protocol's objects with: its
// configurations and its live delegations.
#pragma once

#include "controller/delegation/cadre/I_DelegationAuthentification.h"
#include "controller/delegation/cadre/I_ParametresDelegationAuthentification.h"
#include "framework/base/TypeInfo.h"
#include "framework/objets/Interface.h"

namespace ql {

// The kind of client a delegation serves: the heavy client (the console) or
// the light one (the web clients).
QL_ENUMERATION(TypeDelegationClient, dcLourd, dcLeger)

// Creates the live delegation of a configuration for a client kind.
struct IInstanciateurDelegationAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{51A652D2-C1F9-44F8-8F87-7F170B109D6C}");

  // Nil when the protocol makes none for that client kind.
  [[nodiscard]] virtual IPtr<IDelegationAuthentification> Instancier(
      TypeDelegationClient ADelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
      const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns) = 0;
};

// Creates a configuration from its identifier, name and identifier source.
struct IInstanciateurParametresDelegationAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C87CD92E-C09B-4B97-9FEC-B5555B904604}");

  // Nil when the protocol has no configuration class.
  [[nodiscard]] virtual IPtr<IParametresDelegationAuthentification> Instancier(const TGUID& AIdParametres,
                                                                              StringView ANom,
                                                                              const TGUID& AIdSourceIdentifiant) = 0;
};

}  // namespace ql
