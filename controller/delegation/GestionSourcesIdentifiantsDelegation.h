// The controller's identifier sources of delegated logins: told of each
// configuration created, it keeps nothing of it; it holds the user base.
#pragma once

#include "controller/delegation/I_GestionSourcesIdentifiantsDelegation.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TGestionSourcesIdentifiantsDelegation
    : public TImplemente<TObjetInterfacable, IGestionSourcesIdentifiantsDelegation> {
  QL_CLASSE(TGestionSourcesIdentifiantsDelegation, TObjetInterfacable)

 public:
  explicit TGestionSourcesIdentifiantsDelegation(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI)
      : TImplemente(true), FGestionBaseUTI(std::move(AGestionBaseUTI)) {}

  // The controller keeps nothing of it.
  void NouveauxParametres(StringView, const TGUID&) override {}

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
};

}  // namespace ql
