// The nine address lists of the address blacklisting and their sets.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "framework/base/TypeInfo.h"
#include "framework/reseau/AdresseIp.h"

namespace ql {

// The kind of an address list: the allowed addresses of authorization mode,
// the privileged and forbidden ones, then one list per kind of server or
// client application.
QL_ENUMERATION(TypeParametreSecuriteClientServeur, ParametreSecurite_AdresseControlee,
               ParametreSecurite_AdressePrivilegiee, ParametreSecurite_AdresseInterdite,
               ParametreSecurite_AdresseServeur, ParametreSecurite_AdresseServeurHttp,
               ParametreSecurite_AdresseRelais, ParametreSecurite_AdresseServiceWeb, ParametreSecurite_AdresseClient,
               ParametreSecurite_AdresseClientEchangeData)

inline constexpr TypeParametreSecuriteClientServeur kDernierParametreSecurite =
    ParametreSecurite_AdresseClientEchangeData;
inline constexpr size_t kNombreParametresSecurite = static_cast<size_t>(kDernierParametreSecurite) + 1;

using TypeParametresSecuriteClientServeur = TSetOf<TypeParametreSecuriteClientServeur>;

// One list of CIDR blocks per kind, each sorted as AdresseDansBlocsTries
// requires.
using TypeBlocsIpBlacklistage = std::array<std::vector<TypeBlocIp>, kNombreParametresSecurite>;

}  // namespace ql
