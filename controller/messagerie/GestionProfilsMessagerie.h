// The controller's messaging profiles. For now it holds the settings file it
// will keep them in and knows no profile.
#pragma once

#include "controller/messagerie/I_GestionProfilsMessagerie.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TGestionProfilsMessagerie : public TImplemente<TObjetInterfacable, IGestionProfilsMessagerie> {
  QL_CLASSE(TGestionProfilsMessagerie, TObjetInterfacable)

 public:
  explicit TGestionProfilsMessagerie(IPtr<IPersistanceParametresApplicatif> APersistance);

 private:
  IPtr<IPersistanceParametresApplicatif> FPersistance;
};

}  // namespace ql
