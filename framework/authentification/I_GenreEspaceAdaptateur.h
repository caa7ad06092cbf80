// What converts a space of the product's light client between its ordinal
// and its name, for the delegation configurations that write their spaces by
// name. The controller has none: its configurations neither write nor read
// space names.
#pragma once

#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IGenreEspaceAdaptateur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6B0E3D52-8F41-4C7A-9E25-3A1D70C4B9E8}");

  // The name of a space (empty for one without name).
  virtual String NomEspace(TypeOrdinalEspace AOrdinal) = 0;
  // The ordinal of a space name; raises for a name it does not know.
  virtual TypeOrdinalEspace OrdinalEspace(StringView ANom) = 0;
};

}  // namespace ql
