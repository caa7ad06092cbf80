// The right objects of the controller's own administration and the marker
// rights, placed in a session as extensions under their interfaces.
//
//   ASession->AjouterExtension(IDroitAdministrationServeur::IID,
//                              Creer<TDroitAdministrationServeur>(kDroitAdminServeurPremiereConnexion));
#pragma once

#include <cstdint>

#include "framework/invocation/sessions/DroitsApi.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"

namespace ql {

// The values of the three administration session kinds. Stopping the
// controller (bit 3) needs an authenticated super administrator: an
// anonymous administration session holds nothing, and the session of the
// first connection may only create the first super administrator (bit 4).
inline constexpr uint32_t kDroitAdminServeurSuperAdministrateur = 0b01111;
inline constexpr uint32_t kDroitAdminServeurAnonyme = 0;
inline constexpr uint32_t kDroitAdminServeurPremiereConnexion = 0b10000;

// The controller's administration: bits 0 to 4 of the value given at
// creation (the higher bits grant nothing).
class TDroitAdministrationServeur : public TImplemente<TDroit, IDroitAdministrationServeur> {
  QL_CLASSE(TDroitAdministrationServeur, TDroit)

 public:
  explicit TDroitAdministrationServeur(uint32_t AValeur) : FValeur(AValeur) {}

  bool PeutConfigurerBaseCourriers() override { return Bit(0); }
  bool PeutAdministrerServeur() override { return Bit(1); }
  bool PeutGererMiseEnService() override { return Bit(2); }
  bool PeutArreterServeur() override { return Bit(3); }
  bool PeutCreerPremierSuperAdministrateur() override { return Bit(4); }
  uint32_t GetValeur() const { return FValeur; }

 private:
  bool Bit(int ABit) const { return ((FValeur >> ABit) & 1u) != 0; }

  uint32_t FValeur;
};

// Bits 0 to 3: not the first connection's creation (bit 4).
class TDroitAdministrationServeurSuperAdministrateur : public TDroitAdministrationServeur {
  QL_CLASSE(TDroitAdministrationServeurSuperAdministrateur, TDroitAdministrationServeur)

 public:
  TDroitAdministrationServeurSuperAdministrateur()
      : TDroitAdministrationServeur(kDroitAdminServeurSuperAdministrateur) {}
};

// Marker: administering the users.
class TDroitAdministrationUtilisateurs : public TImplemente<TDroit, IDroitAdministrationUtilisateurs> {
  QL_CLASSE(TDroitAdministrationUtilisateurs, TDroit)
};

// Marker: using the sent-mail base.
class TDroitBEE : public TImplemente<TDroit, IDroitBEE> {
  QL_CLASSE(TDroitBEE, TDroit)
};

}  // namespace ql
