// Serializers that carry the values of another serializer in a form of
// their own (a table's whole article, for its record): a service's
// description is checked against its compiled interface through the
// serializer of the values (framework/invocation/services/InterfaceGeneree.h).
#pragma once

#include "framework/invocation/serialiseurs/I_SerialisateurParametre.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ISerialisateurFormeDe : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{964A9946-75B0-49A1-8D51-5BA3A91486D7}");

  // The serializer of the values as they lie in memory.
  virtual IPtr<ISerialisateurParametre> GetSerialisateurValeurs() = 0;
};

}  // namespace ql
