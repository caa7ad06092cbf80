// Why a remote application is disconnected, stored and sent by ordinal.
#pragma once

#include <cstdint>

#include "framework/base/TypeInfo.h"

namespace ql {

// The values this system uses; the reserved ordinals are never produced.
QL_ENUMERATION(TypeModeDeconnexionApplicatif, MDA_Aucun, MDA_DeconnexionParAdministrateur, MDA_Reserve2,
               MDA_ArretFonctionServeur, MDA_AdresseIpInterditeACeTypeDeClient, MDA_AdresseIpBlacklistee,
               MDA_DeconnexionParAdministrateurAvantRedemarrage, MDA_Reserve7, MDA_Reserve8,
               MDA_ServeurNonConnecteAuControleur)

static_assert(MDA_AdresseIpBlacklistee == 5 && MDA_ServeurNonConnecteAuControleur == 9);

}  // namespace ql
