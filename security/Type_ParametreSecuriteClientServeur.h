// The nine address lists of the address blacklisting and their sets, as
// ranges or as CIDR blocks, and the conversion from the one to the other.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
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
// Indexed by the kind of address (or by position); typed, so that it
// travels as a parameter of a remote call.
using TypeBlocsIpBlacklistage = TTableauIndexe<TypeParametreSecuriteClientServeur, std::vector<TypeBlocIp>,
                                               kDernierParametreSecurite>;

// One list of address ranges per kind.
using TypePlagesIpBlacklistage = std::array<std::vector<TypePlageIp>, kNombreParametresSecurite>;

// The most CIDR blocks the nine lists may hold together once converted (a
// range may give up to 254): the ranges come from outside, and each block
// costs memory.
inline constexpr size_t kNombreMaxBlocsParametresSecurite = 32768;

// Each kind's ranges turned into the blocks that cover them, kind after kind
// and range after range (as PlagesIpEnBlocs does), so that the count is
// bounded while the blocks are made. False, ABlocs then incomplete, when they
// would pass kNombreMaxBlocsParametresSecurite. An inverted range raises as
// PlagesIpEnBlocs does.
[[nodiscard]] bool TryBlocsIpDePlages(const TypePlagesIpBlacklistage& APlages, TypeBlocsIpBlacklistage& ABlocs);

}  // namespace ql
