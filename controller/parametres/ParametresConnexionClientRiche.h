// The heavy clients' connection settings. For now it holds the settings file
// it will keep them in and keeps nothing.
#pragma once

#include "controller/parametres/I_ParametresConnexionClientRiche.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TParametresConnexionClientRiche : public TImplemente<TObjetInterfacable, IParametresConnexionClientRiche> {
  QL_CLASSE(TParametresConnexionClientRiche, TObjetInterfacable)

 public:
  explicit TParametresConnexionClientRiche(IPtr<IPersistanceParametresApplicatif> APersistance);

 private:
  IPtr<IPersistanceParametresApplicatif> FPersistance;
};

}  // namespace ql
