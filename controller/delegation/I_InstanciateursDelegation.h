// What the delegation factory creates each protocol's objects with: its
// configurations and its live delegations. Their operations come with the
// configurations and the delegations; until then an instantiator is only
// registered.
#pragma once

#include "framework/base/TypeInfo.h"
#include "framework/objets/Interface.h"

namespace ql {

// The kind of client a delegation serves: the heavy client (the console) or
// the light one (the web clients).
QL_ENUMERATION(TypeDelegationClient, dcLourd, dcLeger)

// Creates the live delegation of a configuration for a client kind.
struct IInstanciateurDelegationAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{51A652D2-C1F9-44F8-8F87-7F170B109D6C}");
};

// Creates a configuration from its identifier, name and identifier source.
struct IInstanciateurParametresDelegationAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C87CD92E-C09B-4B97-9FEC-B5555B904604}");
};

}  // namespace ql
