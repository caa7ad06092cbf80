// The planning-server list's view of a user base: its data servers and their
// secondary servers, read from the base's own tables.
//
//   IPtr<IBaseServeursPlanning> vue = Creer<TBaseServeursPlanningUTI>(*base);
#pragma once

#include <cstdint>
#include <vector>

#include "controller/gestionbu/I_AccesBaseServeursPlanning.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TBaseXiUTI;

class TBaseServeursPlanningUTI : public TImplemente<TObjetInterfacable, IBaseServeursPlanning> {
  QL_CLASSE(TBaseServeursPlanningUTI, TObjetInterfacable)

 public:
  // The base outlives the view (the console drops the view with the base).
  explicit TBaseServeursPlanningUTI(TBaseXiUTI& ABase);

  std::vector<uint32_t> GetNumerosServeursDonnees() override;
  bool LireServeurDonnees(uint32_t ANumero, String& ANomSysteme, TypeEtatServeur& AEtat) override;
  TXiServeurSecondaire& GetServeursSecondaires() override;

 private:
  TBaseXiUTI& FBase;
};

}  // namespace ql
