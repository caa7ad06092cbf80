// The functional rights of the administrators. For now it holds the user base
// it will read them from and grants nothing.
#pragma once

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/logins/I_GestionDroitsFonctionnelsAdmin.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TGestionDroitsFonctionnelsAdmin : public TImplemente<TObjetInterfacable, IGestionDroitsFonctionnelsAdmin> {
  QL_CLASSE(TGestionDroitsFonctionnelsAdmin, TObjetInterfacable)

 public:
  explicit TGestionDroitsFonctionnelsAdmin(IPtr<IGestionNetBaseUtilisateurs> AGestionBaseUtilisateurs);

 private:
  IPtr<IGestionNetBaseUtilisateurs> FGestionBaseUtilisateurs;
};

}  // namespace ql
