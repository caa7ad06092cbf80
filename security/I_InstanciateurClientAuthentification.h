// What creates the identity-provider client of a delegation configuration,
// with its trace journal. Its operation comes with the identity-provider
// clients; until then an instantiator is only registered.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IInstanciateurClientAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{F572BB64-2D22-400E-B17C-44AC4BBE5F41}");
};

}  // namespace ql
