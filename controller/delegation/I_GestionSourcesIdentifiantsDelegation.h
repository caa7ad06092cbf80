// What the delegation holder tells of each configuration it creates: its
// name and identifier source.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IGestionSourcesIdentifiantsDelegation : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4C801B88-EE10-461A-986A-FA03991E7A6C}");

  virtual void NouveauxParametres(StringView ANom, const TGUID& AIdSourceIdentifiant) = 0;
};

}  // namespace ql
