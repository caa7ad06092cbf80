// What the planning-server list reads of the managed controller's user base:
// its data servers and their secondary servers. The console answers the
// current user base, or none while it has none.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/Types_BaseUtilisateurs.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

class TXiServeurSecondaire;

// One user base, as the list reads it.
struct IBaseServeursPlanning : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C42C6FE5-C145-4E3D-8EBD-FA83002F691C}");

  // The data servers' numbers in the data-servers table's number order.
  virtual std::vector<uint32_t> GetNumerosServeursDonnees() = 0;
  // A data server's system name and state: false, with an empty name and
  // ES_Arrete, when it does not exist.
  virtual bool LireServeurDonnees(uint32_t ANumero, String& ANomSysteme, TypeEtatServeur& AEtat) = 0;
  // The base's secondary servers (the base owns the table).
  virtual TXiServeurSecondaire& GetServeursSecondaires() = 0;
};

struct IAccesBaseServeursPlanning : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3B532AA9-F03D-4033-BD80-FEFBEA666714}");

  // The current user base; none when there is none.
  virtual IPtr<IBaseServeursPlanning> GetBase() = 0;
};

}  // namespace ql
