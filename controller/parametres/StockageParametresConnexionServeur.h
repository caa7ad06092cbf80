// The controller's store of its servers' connection settings. For now it
// holds the settings file it will read them from and reads nothing.
#pragma once

#include "controller/parametres/I_StockageParametresConnexionServeur.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TStockageParametresConnexionServeur
    : public TImplemente<TObjetInterfacable, IStockageParametresConnexionServeur> {
  QL_CLASSE(TStockageParametresConnexionServeur, TObjetInterfacable)

 public:
  explicit TStockageParametresConnexionServeur(IPtr<IPersistanceParametresApplicatif> APersistance);

 private:
  IPtr<IPersistanceParametresApplicatif> FPersistance;
};

}  // namespace ql
