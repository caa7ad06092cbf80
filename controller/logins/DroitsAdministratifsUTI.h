// The rights of an administrator known by the user base that the console's
// session fillers give, as plain holders of what they are created with (the
// controller's administration and the marker rights are security's:
// security/droits/DroitsAdministrationServeur.h).
#pragma once

#include <utility>

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/invocation/sessions/Qui.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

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

class TDroitAdministrationUtilisateursAdministratifKX
    : public TDroitAdministratifUTI<IDroitAdministrationUtilisateurs> {
  QL_CLASSE(TDroitAdministrationUtilisateursAdministratifKX, TObjetInterfacable)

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
