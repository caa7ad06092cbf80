// Why a remote application is disconnected, stored and sent by ordinal.
#pragma once

#include <cstdint>

namespace ql {

// The values this system uses; the ordinals between are kept free.
enum TypeModeDeconnexionApplicatif : uint8_t {
  MDA_Aucun = 0,
  MDA_DeconnexionParAdministrateur = 1,
  MDA_ArretFonctionServeur = 3,
  MDA_AdresseIpInterditeACeTypeDeClient = 4,
  MDA_AdresseIpBlacklistee = 5,
  MDA_DeconnexionParAdministrateurAvantRedemarrage = 6,
  MDA_ServeurNonConnecteAuControleur = 9,
};

}  // namespace ql
