// The right objects the console's session fillers give, as plain holders of
// what they are created with, until security's right objects take their
// place behind the same names.
#pragma once

#include <cstdint>
#include <utility>

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/invocation/sessions/Qui.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// The controller's administration: bits 0 to 4 of the value.
class TDroitAdministrationServeur : public TImplemente<TObjetInterfacable, IDroitAdministrationServeur> {
  QL_CLASSE(TDroitAdministrationServeur, TObjetInterfacable)

 public:
  explicit TDroitAdministrationServeur(uint32_t AValeur) : TImplemente(true), FValeur(AValeur) {}

  bool PeutArreterServeur() override { return Bit(3); }
  bool PeutConfigurerBaseCourriers() override { return Bit(0); }
  bool PeutAdministrerServeur() override { return Bit(1); }
  bool PeutGererMiseEnService() override { return Bit(2); }
  bool PeutCreerPremierSuperAdministrateur() override { return Bit(4); }
  uint32_t GetValeur() const { return FValeur; }

 private:
  bool Bit(int ABit) const { return ((FValeur >> ABit) & 1u) != 0; }

  uint32_t FValeur;
};

// Bits 0 to 3.
class TDroitAdministrationServeurSuperAdministrateur : public TDroitAdministrationServeur {
  QL_CLASSE(TDroitAdministrationServeurSuperAdministrateur, TDroitAdministrationServeur)

 public:
  static constexpr uint32_t kValeur = 15;
  TDroitAdministrationServeurSuperAdministrateur() : TDroitAdministrationServeur(kValeur) {}
};

// A right of an administrator known by the user base: the user-base manager
// and the session's who-object (owned by the session, which outlives its
// rights).
template <class IDroit>
class TDroitAdministratifUTI : public TImplemente<TObjetInterfacable, IDroit> {
 public:
  TDroitAdministratifUTI(IPtr<IGestionBaseUtilisateurs> AGestion, TQui* AQui)
      : TImplemente<TObjetInterfacable, IDroit>(true), FGestion(std::move(AGestion)), FQui(AQui) {}

  const IPtr<IGestionBaseUtilisateurs>& GetGestion() const { return FGestion; }
  TQui* GetQui() const { return FQui; }

 private:
  IPtr<IGestionBaseUtilisateurs> FGestion;
  TQui* FQui;
};

class TDroitGestionServeurAdministratifKX : public TDroitAdministratifUTI<IDroitGestionServeur> {
  QL_CLASSE(TDroitGestionServeurAdministratifKX, TObjetInterfacable)

 public:
  using TDroitAdministratifUTI::TDroitAdministratifUTI;
};

class TDroitGestionSecuriteUTIAdministratifKX : public TDroitAdministratifUTI<IDroitGestionSecuriteUTI> {
  QL_CLASSE(TDroitGestionSecuriteUTIAdministratifKX, TObjetInterfacable)

 public:
  using TDroitAdministratifUTI::TDroitAdministratifUTI;
};

class TDroitAdministrationUtilisateurs : public TDroitAdministratifUTI<IDroitAdministrationUtilisateurs> {
  QL_CLASSE(TDroitAdministrationUtilisateurs, TObjetInterfacable)

 public:
  using TDroitAdministratifUTI::TDroitAdministratifUTI;
};

class TDroitsAdministrationMetierAdministratifKX : public TDroitAdministratifUTI<IDroitsAdministrationMetier> {
  QL_CLASSE(TDroitsAdministrationMetierAdministratifKX, TObjetInterfacable)

 public:
  using TDroitAdministratifUTI::TDroitAdministratifUTI;
};

class TDroitHebergementAdministratif : public TDroitAdministratifUTI<IDroitHebergement> {
  QL_CLASSE(TDroitHebergementAdministratif, TObjetInterfacable)

 public:
  TDroitHebergementAdministratif(IPtr<IGestionBaseUtilisateurs> AGestion, TQui* AQui, bool AOption)
      : TDroitAdministratifUTI(std::move(AGestion), AQui), FOption(AOption) {}
  bool GetOption() const { return FOption; }

 private:
  bool FOption;
};

}  // namespace ql
